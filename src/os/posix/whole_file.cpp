// Whole files with open and read.
#include "os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestrum {

namespace {

struct Closer {
  int fd;
  ~Closer() { ::close(fd); }
};

int openForReading(const std::string& path, int flags) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | flags);
    if (fd >= 0) return fd;
    if (errno != EINTR) throw FileError(std::strerror(errno));
  }
}

std::vector<std::uint8_t> readOpenFile(int fd, std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  while (bytes.size() < limit) {
    const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError(std::strerror(errno));
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> readFileStart(const std::string& path, std::size_t limit) {
  const Closer closer{openForReading(path, 0)};
  // Read errors must not pass for the end of the file: a directory would read as empty.
  struct stat info {};
  if (::fstat(closer.fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    throw FileError(std::strerror(EISDIR));
  }
  return readOpenFile(closer.fd, limit);
}

std::vector<std::uint8_t> readRegularFileStart(const std::string& path, std::size_t limit) {
  // O_NONBLOCK: opening a FIFO with no writer, or a terminal, would wait.
  const Closer closer{openForReading(path, O_NONBLOCK)};
  struct stat info {};
  if (::fstat(closer.fd, &info) != 0) throw FileError(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) throw FileError(std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) throw FileError("it is not a regular file");
  const int flags = ::fcntl(closer.fd, F_GETFL);
  if (flags >= 0) ::fcntl(closer.fd, F_SETFL, flags & ~O_NONBLOCK);
  return readOpenFile(closer.fd, limit);
}

}  // namespace kestrum
