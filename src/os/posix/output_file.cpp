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
#include <random>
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

bool sameTarget(const std::string& output, const std::string& file) {
  struct stat out {};
  if (::stat(output.c_str(), &out) == 0) {
    struct stat in {};
    return ::stat(file.c_str(), &in) == 0 && sameFile(in, out);
  }
  return absoluteName(output) == absoluteName(file);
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

int openNamedTemporary(const std::string& target, std::string& temporary) {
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

// Where the file system has them, an unnamed file in the target's directory: a run killed while
// writing leaves nothing behind. It is given a name through /proc at the commit.
int openTemporary(const std::string& target, std::string& temporary, bool& unnamed) {
  if (::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(directoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      unnamed = true;
      return fd;
    }
  }
  unnamed = false;
  return openNamedTemporary(target, temporary);
}

// Gives the unnamed file `fd` the name `name`; false with errno when that fails.
bool nameUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A private name beside `target` for the unnamed file, taken only where nothing is.
std::string nameBeside(int fd, const std::string& target) {
  std::random_device random;
  constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = directoryOf(target) + "/." + baseNameOf(target) + ".";
    for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
    if (nameUnnamed(fd, name)) return name;
    if (errno != EEXIST) fail(errno);
  }
  fail(EEXIST);
}

// Why this user may not put another file in the place of `target`, if its folder forbids it:
// a name is the folder's to change, not the file's.
std::optional<std::string> folderRefusal(const std::string& target, const struct stat& file) {
  const std::string folder = directoryOf(target);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "its folder does not let this user replace it (no write permission there)";
  }
  struct stat place {};
  const uid_t self = ::geteuid();
  // In a sticky folder (as /tmp) only the file's owner, the folder's or root may.
  if (::stat(folder.c_str(), &place) == 0 && (place.st_mode & S_ISVTX) != 0 && self != 0 &&
      place.st_uid != self && file.st_uid != self) {
    return "its folder is sticky and another user's, so only the file's owner may replace it";
  }
  return std::nullopt;
}

// The checks on the program's own file, made on the name itself: a link is never followed.
void refuseForeign(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    fail(errno);
  }
  if (S_ISLNK(info.st_mode)) throw FileError("it is a symbolic link, which is not followed");
  if (!S_ISREG(info.st_mode)) throw FileError("it is not a regular file");
  if (info.st_uid != ::geteuid()) throw FileError("it belongs to another user");
}

// Puts `temporary` at `target` only where nothing is there, a dangling link included.
void placeNew(const std::string& temporary, const std::string& target) {
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return;
  }
  int err = errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
    // A file system without the flag: a hard link is as exclusive, and then the name goes.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return;
    }
    err = errno;
  }
  if (err == EEXIST) throw NameTakenError("the name is taken");
  fail(err);
}

void closeChecked(int fd) {
  // A write-back failure can first show at the close.
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

}  // namespace

bool writesOnto(const std::string& output, const std::string& file) {
  // A missing name through a dangling link is the file the link names.
  auto resolved = [](const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 || errno != ENOENT) return path;
    try {
      return danglingTarget(path);
    } catch (const FileError&) {
      return path;  // a loop: the write itself says so
    }
  };
  const std::string target = resolved(output);
  // A device or a FIFO is written as it is and replaces nothing: any number may share one.
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  return sameTarget(target, resolved(file));
}

OutputFile::OutputFile(const std::string& path, const OutputRules& rules)
    : inputs_(rules.inputs), newOnly_(rules.newOnly) {
  if (path.empty()) fail(ENOENT);
  if (rules.newOnly) {
    struct stat taken {};
    if (::lstat(path.c_str(), &taken) == 0) throw NameTakenError("the name is taken");
    if (errno != ENOENT) fail(errno);
    target_ = path;
    refuseInputs(target_, inputs_);
    handle_ = openTemporary(target_, temporary_, unnamed_);
    newFile_ = true;
    return;
  }
  if (rules.ownFile) refuseForeign(path);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) fail(errno);
    // The program's own file is never made through a dangling link: the link is replaced.
    target_ = rules.ownFile ? path : danglingTarget(path);
    refuseInputs(target_, inputs_);
    if (rules.inPlace) {
      // O_EXCL: a name that was taken meanwhile, or a link put there, is not written through.
      handle_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (handle_ < 0) fail(errno);
      return;
    }
    handle_ = openTemporary(target_, temporary_, unnamed_);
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
  if (readOnly || linked) {
    // Such a file is only ever replaced, never written: where the folder forbids that, --force
    // cannot help either, and the message says so rather than offer it.
    if (const auto why = folderRefusal(target_, info)) {
      throw ProtectedFileError(
          std::string(readOnly ? "the file is read-only" : "the file has other hard links") +
              ", and " + *why,
          false);
    }
  }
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
  handle_ = openTemporary(target_, temporary_, unnamed_);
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
    if (unnamed_) {
      // An unnamed file needs a name of its own before it can be renamed over the old one.
      try {
        temporary_ = nameBeside(handle_, target_);
      } catch (const FileError&) {
        discard();  // a constructor that throws leaves no destructor to do it
        throw;
      }
      unnamed_ = false;
    }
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
  if (temporary_.empty() && !unnamed_) {
    closeChecked(std::exchange(handle_, -1));
    return;
  }
  if (newFile_ && ::fchmod(handle_, creationMode()) != 0) fail(errno);
  if (unnamed_) {
    commitUnnamed();
    return;
  }
  closeChecked(std::exchange(handle_, -1));
  // The name may have been taken while the file was written (the game makes its palette file).
  refuseInputs(target_, inputs_);
  struct stat now {};
  if (newOnly_) {
    placeNew(temporary_, target_);
    temporary_.clear();
    return;
  }
  if (::lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) fail(EEXIST);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

void OutputFile::commitUnnamed() {
  // The name may have been taken while the file was written (the game makes its palette file).
  refuseInputs(target_, inputs_);
  if (newOnly_) {
    if (!nameUnnamed(handle_, target_)) {
      if (errno == EEXIST) throw NameTakenError("the name is taken");
      fail(errno);
    }
    try {
      closeChecked(std::exchange(handle_, -1));
    } catch (const FileError&) {
      ::unlink(target_.c_str());  // made here a moment ago, and not whole
      throw;
    }
    return;
  }
  struct stat now {};
  if (::lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) fail(EEXIST);
  temporary_ = nameBeside(handle_, target_);  // removed by discard() from here on
  closeChecked(std::exchange(handle_, -1));
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

}  // namespace kestrum
