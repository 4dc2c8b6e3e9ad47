// Reading and atomically writing whole files.
#include "data_files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data_files/tool_error.h"

namespace kestrum {
namespace {

std::string reason() {
  return std::strerror(errno);
}

// Closes the descriptor and removes the temporary file unless the write was committed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : path_(target + ".XXXXXX") {
    descriptor_ = ::mkstemp(path_.data());
    if (descriptor_ < 0) throw ToolError("cannot write '" + target + "': " + reason());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!committed_) ::unlink(path_.c_str());
  }
  int descriptor() const { return descriptor_; }
  const std::string& path() const { return path_; }
  // Closes the file; false (with errno set) when the data may not have reached it.
  bool close() {
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0;
  }
  void commit() { committed_ = true; }

 private:
  std::string path_;
  int descriptor_ = -1;
  bool committed_ = false;
};

}  // namespace

Bytes readFileBytes(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw ToolError("cannot read '" + path + "': " + reason());
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(descriptor);
    throw ToolError("cannot read '" + path + "': it is a directory");
  }
  Bytes bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = reason();
      ::close(descriptor);
      throw ToolError("cannot read '" + path + "': " + why);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(descriptor);
  return bytes;
}

void writeFileAtomically(const std::string& path, const Bytes& bytes) {
  TemporaryFile file(path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.descriptor(), bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw ToolError("cannot write '" + path + "': " + reason());
    done += static_cast<std::size_t>(put);
  }
  // mkstemp makes the file private; a data file is as readable as any other the user writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(file.descriptor(), 0666 & ~mask) != 0 || !file.close()) {
    throw ToolError("cannot write '" + path + "': " + reason());
  }
  if (std::rename(file.path().c_str(), path.c_str()) != 0) {
    throw ToolError("cannot write '" + path + "': " + reason());
  }
  file.commit();
}

}  // namespace kestrum
