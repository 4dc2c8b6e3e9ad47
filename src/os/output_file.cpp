// What the output-file writer does the same on every system.
#include "os/output_file.h"

#include <utility>

namespace kestrum {

// Descriptors become -1 and the temporary name empty in the source, so its destructor closes and
// unlinks nothing; a plain string move would not promise an empty name.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : target_(std::move(other.target_)),
      name_(std::move(other.name_)),
      temporary_(std::exchange(other.temporary_, {})),
      inputs_(std::move(other.inputs_)),
      handle_(std::exchange(other.handle_, -1)),
      folder_(std::exchange(other.folder_, -1)),
      newFile_(other.newFile_),
      newOnly_(other.newOnly_),
      unnamed_(other.unnamed_),
      held_(std::exchange(other.held_, -1)) {}

OutputFile::~OutputFile() {
  // Must precede closeFolder(): names are unlinked relative to folder_.
  discard();
  closeFolder();
}

void OutputFile::write(std::string_view text) {
  write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                     const OutputRules& rules) {
  OutputFile file(path, rules);
  file.write(bytes);
  // If write() or this throws, the destructor removes any temporary file.
  file.commit();
}

}  // namespace kestrum
