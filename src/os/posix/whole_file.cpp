// Whole files with open, read, mkstemp and rename.
#include "os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kestrum {
namespace {

FileError systemError(int err = errno) {
  return FileError(std::strerror(err));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // False (with errno set) when the data may not have reached the file.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Removes the temporary file unless the write was committed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target)
      : path_(target + ".XXXXXX"), descriptor_(::mkstemp(path_.data())) {
    if (descriptor_.get() < 0) throw systemError();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!committed_) ::unlink(path_.c_str());
  }
  Descriptor& descriptor() { return descriptor_; }
  const std::string& path() const { return path_; }
  void commit() { committed_ = true; }

 private:
  std::string path_;
  Descriptor descriptor_;
  bool committed_ = false;
};

}  // namespace

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw systemError();
  // Read errors must not pass for the end of the file: a directory would read as empty.
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && S_ISDIR(info.st_mode)) throw systemError(EISDIR);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw systemError();
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

void writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  TemporaryFile file(path);
  const int fd = file.descriptor().get();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw systemError();
    done += static_cast<std::size_t>(put);
  }
  // mkstemp makes the file private; a data file is as readable as any other the user writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0 || !file.descriptor().close()) throw systemError();
  if (std::rename(file.path().c_str(), path.c_str()) != 0) throw systemError();
  file.commit();
}

void writeFileThrough(const std::string& temporary, const std::string& path,
                      const std::vector<std::uint8_t>& bytes) {
  try {
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0) throw systemError();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(file.get(), bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) throw systemError();
      done += static_cast<std::size_t>(put);
    }
    if (!file.close()) throw systemError();
    if (std::rename(temporary.c_str(), path.c_str()) != 0) throw systemError();
  } catch (const FileError&) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace kestrum
