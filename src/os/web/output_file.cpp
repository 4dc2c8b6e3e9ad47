// The browser edition writes no files: its screen dumps go to the page, and it makes no
// recording, so every output file is refused.
#include "os/output_file.h"

#include <utility>

#include "os/whole_file.h"

namespace kestrum {

OutputFile::OutputFile(const std::string& path, const OutputRules&) : target_(path) {
  throw FileError("the browser edition writes no files");
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      inputs_(std::move(other.inputs_)),
      handle_(std::exchange(other.handle_, -1)),
      newFile_(other.newFile_) {}

OutputFile::~OutputFile() = default;

void OutputFile::discard() noexcept {}

void OutputFile::write(std::span<const std::uint8_t>) {
  throw FileError("the browser edition writes no files");
}

void OutputFile::write(std::string_view) {
  throw FileError("the browser edition writes no files");
}

void OutputFile::commit() {
  throw FileError("the browser edition writes no files");
}

void writeOutputFile(const std::string& path, std::span<const std::uint8_t>, const OutputRules&) {
  throw FileError("the browser edition cannot write " + path);
}

}  // namespace kestrum
