// Data files on a POSIX system: descriptors opened close-on-exec, read with read and pread.
#include "os/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kestrum {
namespace {

// Non-blocking, so that a FIFO or a device put where a data file should be cannot hold the
// open: what is not a regular file is then refused by its kind (isRegularFile).
int openExisting(const std::string& path, int mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);  // a signal is no reason of the file's
  if (fd >= 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return fd;
}

// A running program (ETXTBSY) may not be written but can be read, as a read-only file.
bool accessRefused(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY;
}

// The old system also tried write-only between read-write and read-only, which cannot serve a
// file that is only read, so that step is left out.
int openOrCreate(const std::string& path) {
  int fd = openExisting(path, O_RDWR);
  if (fd < 0 && errno == ENOENT) {
    const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0 && errno != EEXIST) return -1;
    if (created >= 0) ::close(created);
    fd = openExisting(path, O_RDWR);
    // Still missing: a dangling link has the name, and O_EXCL makes nothing through it. The file
    // cannot be made, as in a directory that cannot be written (75), never "not found" (53),
    // which the palette never gives.
    if (fd < 0 && errno == ENOENT) {
      errno = EACCES;
      return -1;
    }
  }
  if (fd < 0 && accessRefused(errno)) fd = openExisting(path, O_RDONLY);
  return fd;
}

}  // namespace

void DataFile::close() {
  if (handle_ >= 0) ::close(std::exchange(handle_, -1));
}

DataFile DataFile::openForReading(const std::string& path) {
  const int fd = openExisting(path, O_RDONLY);
  return DataFile(fd, fd < 0 ? errno : 0);
}

DataFile DataFile::openForRecords(const std::string& path) {
  const int fd = openOrCreate(path);
  return DataFile(fd, fd < 0 ? errno : 0);
}

bool DataFile::isRegularFile() const {
  struct stat info {};
  return ::fstat(handle_, &info) == 0 && S_ISREG(info.st_mode);
}

long DataFile::read(std::uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(handle_, buffer + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      failure_ = errno;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long>(done);
}

long DataFile::readAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::pread(handle_, buffer, size, static_cast<off_t>(position));
  } while (got < 0 && errno == EINTR);
  if (got < 0) failure_ = errno;
  return static_cast<long>(got);
}

}  // namespace kestrum
