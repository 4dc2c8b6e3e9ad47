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
  // Never replace what is at the name, not even a dangling link: NameTakenError instead. The
  // name is taken at once, by an empty file that the finished one replaces at commit() (and that
  // goes when the object goes without a commit), so that two games never write the same name
  // (a screenshot or a clip then takes the next name).
  bool newOnly = false;
  // The file goes in one of the user's own folders (the remembered window's, the pictures
  // folder's kestrum): in the home folder the folders from there down are walked one at a time
  // without following a link, made where missing and refused where another user's, and the file
  // is written through the last one. Outside the home folder the same walk starts at the nearest
  // folder above the file's that is there (the XDG folder named, or the one it would be made
  // in), which must be this user's; and nothing is made or written anywhere when the home
  // folder belongs to another user (a run as root with a user's environment).
  bool ownFolder = false;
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
  void open(const std::string& path, const OutputRules& rules);
  void discard() noexcept;
  void closeFolder() noexcept;

  std::string target_;     // the file that is replaced or written
  std::string name_;       // POSIX: its name in folder_ (the same as target_ without one)
  std::string temporary_;  // empty when writing straight into the target
  std::vector<std::string> inputs_;
  int handle_ = -1;
  int folder_ = -1;       // POSIX: the walked folder the names are in; -1: names as given
  bool newFile_ = false;  // made here, so it gets the permissions of any new file
  bool newOnly_ = false;  // put in place only where nothing is
  bool unnamed_ = false;  // the temporary file has no name until commit() gives it one
  // POSIX, newOnly: the empty file of this object's that holds the name, kept open so that no
  // other file can be given its inode number meanwhile; -1 when none.
  int held_ = -1;
};

// Whether writing `output` would write `file`: the same file where both exist (through links,
// hard links, other spellings), else the same name made absolute; never for a device or a FIFO,
// which is written as it is. For the checks at the start of a run, before anything is written.
bool writesOnto(const std::string& output, const std::string& file);

// The whole of `bytes` as the file at `path`, by the rules above.
void writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                     const OutputRules& rules = {});

}  // namespace kestrum
