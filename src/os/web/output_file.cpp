// The browser edition writes no files: its screen dumps go to the page, and it makes no
// recording, so every output file is refused.
#include "os/output_file.h"

#include "os/whole_file.h"

namespace kestrum {

OutputFile::OutputFile(const std::string& path, const OutputRules&) : target_(path) {
  throw FileError("the browser edition writes no files");
}

bool writesOnto(const std::string& output, const std::string& file) {
  return output == file;
}

// No folder is held open here: names are used as given.
void OutputFile::closeFolder() noexcept {}

void OutputFile::discard() noexcept {}

void OutputFile::write(std::span<const std::uint8_t>) {
  throw FileError("the browser edition writes no files");
}

void OutputFile::commit() {
  throw FileError("the browser edition writes no files");
}

}  // namespace kestrum
