// The one way this program writes an output file: screen dumps, recordings and the tools' files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

struct OutputRules {
  // Files this run reads (its inputs, the data files, the key script): an output that is one of
  // them, by name or as the same file, is refused.
  std::vector<std::string> inputs;
  // Replace a regular file that is read-only or has other hard links, which is refused without.
  bool replaceProtected = false;
  // Write into the file itself from the first byte on, so that what is written is there at once
  // (a recording that a killed run keeps); without, a regular file changes only at commit().
  bool inPlace = false;
  // The program's own file in the user's directories (the remembered window): a symbolic link
  // there is refused rather than followed, and so is anything but a regular file of this user's.
  bool ownFile = false;
  // Never replace what is at the name, not even a dangling link: NameTakenError instead, also
  // when the name is taken while the file is written (a screenshot then takes the next name).
  bool newOnly = false;
};

// A regular file or a missing name is written to a private temporary file beside it and renamed
// over it by commit() (or, in place, truncated or created new); a replaced file keeps its
// permissions, and a symbolic link is followed to the file it names. Anything else that can be
// written (a device, a FIFO) is written directly. Every failure throws FileError (os/whole_file.h)
// with the reason; the temporary file is removed when the object goes without a commit.
class OutputFile {
 public:
  OutputFile(const std::string& path, const OutputRules& rules);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void write(std::span<const std::uint8_t> bytes);
  void write(std::string_view text);
  // Puts the file in place. Nothing can be written after it.
  void commit();

 private:
  void discard() noexcept;
  void commitUnnamed();  // POSIX: the commit of a temporary file without a name

  std::string target_;     // the file that is replaced or written
  std::string temporary_;  // empty when writing straight into the target
  std::vector<std::string> inputs_;
  int handle_ = -1;
  bool newFile_ = false;  // made here, so it gets the permissions of any new file
  bool newOnly_ = false;  // put in place only where nothing is
  bool unnamed_ = false;  // the temporary file has no name until commit() gives it one
};

// Whether writing `output` would write `file`: the same file where both exist (through links,
// hard links, other spellings), else the same name made absolute; never for a device or a FIFO,
// which is written as it is. For the checks at the start of a run, before anything is written.
bool writesOnto(const std::string& output, const std::string& file);

// The whole of `bytes` as the file at `path`, by the rules above.
void writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                     const OutputRules& rules = {});

}  // namespace kestrum
