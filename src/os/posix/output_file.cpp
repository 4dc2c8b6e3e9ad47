// Output files with stat, mkostemp, fchmod and rename.
#include "os/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "os/whole_file.h"

namespace kestrum {
namespace {

constexpr int mostLinksFollowed = 40;

[[noreturn]] void fail(int err) {
  throw FileError(std::strerror(err));
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absoluteName(const std::string& path) {
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(path, ignored);
  return (absolute.empty() ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

// The name a dangling symbolic link points to, followed to its end: writing creates that file.
std::string danglingTarget(std::string path) {
  for (int followed = 0;; ++followed) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (followed == mostLinksFollowed) fail(ELOOP);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0 || static_cast<std::size_t>(length) == sizeof target) fail(ENAMETOOLONG);
    std::string next(target, static_cast<std::size_t>(length));
    if (next.front() != '/') next = directoryOf(path).append("/").append(next);
    path = std::move(next);
  }
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Refuses `target` when it is one of `inputs`, as the same file or, when missing, by name.
void refuseInputs(const std::string& target, const std::vector<std::string>& inputs) {
  struct stat out {};
  const bool exists = ::stat(target.c_str(), &out) == 0;
  const std::string name = absoluteName(target);
  for (const auto& input : inputs) {
    struct stat in {};
    const bool same =
        exists ? ::stat(input.c_str(), &in) == 0 && sameFile(in, out) : absoluteName(input) == name;
    if (same) throw FileError("it is also a file that this run reads");
  }
}

mode_t creationMode() {
  // The mask can only be read by setting it; nothing else runs in between.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int openTemporary(const std::string& target, std::string& temporary) {
  temporary = directoryOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
  // O_EXCL under a random name: never someone else's file, nor one a link leads to.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    temporary.clear();
    fail(err);
  }
  return fd;
}

void closeChecked(int fd) {
  // A write-back failure can first show at the close.
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

}  // namespace

OutputFile::OutputFile(const std::string& path, const OutputRules& rules) : inputs_(rules.inputs) {
  if (path.empty()) fail(ENOENT);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) fail(errno);
    target_ = danglingTarget(path);
    refuseInputs(target_, inputs_);
    if (rules.inPlace) {
      // O_EXCL: a name that was taken meanwhile, or a link put there, is not written through.
      handle_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (handle_ < 0) fail(errno);
      return;
    }
    handle_ = openTemporary(target_, temporary_);
    newFile_ = true;
    return;
  }
  if (S_ISDIR(info.st_mode)) fail(EISDIR);
  refuseInputs(path, inputs_);
  if (!S_ISREG(info.st_mode)) {
    // A device or a FIFO is written as it is: replacing it by a file would break it.
    target_ = path;
    handle_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (handle_ < 0) fail(errno);
    return;
  }
  char resolved[PATH_MAX];
  target_ = ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
  const bool readOnly = (info.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0;
  const bool linked = info.st_nlink > 1;
  if (!rules.replaceProtected) {
    if (readOnly) throw ProtectedFileError("the file is read-only");
    if (linked) {
      throw ProtectedFileError("the file has other hard links, which would keep the old bytes");
    }
  }
  if (rules.inPlace && !readOnly && !linked) {
    // The same file, emptied: its permissions stay as they are.
    handle_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (handle_ < 0) fail(errno);
    return;
  }
  handle_ = openTemporary(target_, temporary_);
  // The replacement keeps the replaced file's permissions and, where allowed, its owner.
  if (::fchmod(handle_, info.st_mode & 07777) != 0) {
    const int err = errno;
    discard();
    fail(err);
  }
  [[maybe_unused]] const int owned = ::fchown(handle_, info.st_uid, info.st_gid);
  if (rules.inPlace) {
    // A protected file, forced: a new file takes its place now, not at the end, and is written
    // in place from there on. A normal user could not open the read-only one for writing, and
    // the other hard links keep the old bytes, as they do for every other output.
    refuseInputs(target_, inputs_);
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int err = errno;
      discard();
      fail(err);
    }
    temporary_.clear();
  }
}

void OutputFile::discard() noexcept {
  if (handle_ >= 0) ::close(std::exchange(handle_, -1));
  // Only the file this object made is removed.
  if (!temporary_.empty()) ::unlink(std::exchange(temporary_, {}).c_str());
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
  if (handle_ < 0) fail(EBADF);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(handle_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail(errno);
    if (put == 0) fail(ENOSPC);
    done += static_cast<std::size_t>(put);
  }
}

void OutputFile::commit() {
  if (handle_ < 0) fail(EBADF);
  if (temporary_.empty()) {
    closeChecked(std::exchange(handle_, -1));
    return;
  }
  if (newFile_ && ::fchmod(handle_, creationMode()) != 0) fail(errno);
  closeChecked(std::exchange(handle_, -1));
  // The name may have been taken while the file was written (the game makes its palette file).
  refuseInputs(target_, inputs_);
  struct stat now {};
  if (::lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) fail(EEXIST);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

}  // namespace kestrum
