// Data files in the browser: read from the page's set in memory.
#include "os/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "os/web/memory_files.h"

namespace kestrum {

void DataFile::close() {
  if (handle_ >= 0) MemoryFiles::ofPage().close(std::exchange(handle_, -1));
}

DataFile DataFile::openForReading(const std::string& path) {
  const int handle = MemoryFiles::ofPage().open(path, false);
  return DataFile(handle, handle < 0 ? ENOENT : 0);
}

DataFile DataFile::openForRecords(const std::string& path) {
  return DataFile(MemoryFiles::ofPage().open(path, true), 0);
}

bool DataFile::isRegularFile() const {
  return true;  // the page's set holds files only: no folders, no FIFOs, no devices
}

long DataFile::read(std::uint8_t* buffer, std::size_t size) {
  std::size_t& position = MemoryFiles::ofPage().position(handle_);
  const long got = readAt(position, buffer, size);
  if (got > 0) position += static_cast<std::size_t>(got);
  return got;
}

long DataFile::readAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) {
  const FileBytes* bytes = MemoryFiles::ofPage().bytes(handle_);
  if (bytes == nullptr) {
    failure_ = EBADF;
    return -1;
  }
  if (position >= bytes->size()) return 0;
  const std::size_t count = std::min<std::size_t>(size, bytes->size() - position);
  std::memcpy(buffer, bytes->data() + position, count);
  return static_cast<long>(count);
}

}  // namespace kestrum
