// Output files with stat, O_EXCL, fchmod and rename, in the current directory's terms or, for
// the user's own folders, in a folder walked down to and held open.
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

#include "os/user_directories.h"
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

// Refuses `target` (in `folder`, named `fullName` from the current directory) when it is one
// of `inputs`, as the same file or, when missing, by name.
void refuseInputs(int folder, const std::string& target, const std::string& fullName,
                  const std::vector<std::string>& inputs) {
  struct stat out {};
  const bool exists = ::fstatat(folder, target.c_str(), &out, 0) == 0;
  const std::string name = absoluteName(fullName);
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

// A private name beside `target` in `folder`: a dot, the name and six random letters.
std::string randomNameBeside(const std::string& target) {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string name = directoryOf(target) + "/." + baseNameOf(target) + ".";
  for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
  return name;
}

int openNamedTemporary(int folder, const std::string& target, std::string& temporary) {
  // O_EXCL under a random name: never someone else's file, nor one a link leads to.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = randomNameBeside(target);
    const int fd =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      temporary = name;
      return fd;
    }
    if (errno != EEXIST) fail(errno);
  }
  fail(EEXIST);
}

// Where the file system has them, an unnamed file in the target's directory: a run killed while
// writing leaves nothing behind. It is given a name through /proc at the commit.
int openTemporary(int folder, const std::string& target, std::string& temporary, bool& unnamed) {
  if (::access("/proc/self/fd", X_OK) == 0) {
    const int fd =
        ::openat(folder, directoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      unnamed = true;
      return fd;
    }
  }
  unnamed = false;
  return openNamedTemporary(folder, target, temporary);
}

// Gives the unnamed file `fd` the name `name` in `folder`; false with errno when that fails.
bool nameUnnamed(int fd, int folder, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A private name beside `target` for the unnamed file, taken only where nothing is.
std::string nameBeside(int fd, int folder, const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = randomNameBeside(target);
    if (nameUnnamed(fd, folder, name)) return name;
    if (errno != EEXIST) fail(errno);
  }
  fail(EEXIST);
}

// Why this user may not put another file in the place of `target`, if its folder forbids it:
// a name is the folder's to change, not the file's.
std::optional<std::string> folderRefusal(int at, const std::string& target,
                                         const struct stat& file) {
  const std::string folder = directoryOf(target);
  if (::faccessat(at, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return "its folder does not let this user replace it (no write permission there)";
  }
  struct stat place {};
  const uid_t self = ::geteuid();
  // In a sticky folder (as /tmp) only the file's owner, the folder's or root may.
  if (::fstatat(at, folder.c_str(), &place, 0) == 0 && (place.st_mode & S_ISVTX) != 0 &&
      self != 0 && place.st_uid != self && file.st_uid != self) {
    return "its folder is sticky and another user's, so only the file's owner may replace it";
  }
  return std::nullopt;
}

// The checks on the program's own file, made on the name itself: a link is never followed.
void refuseForeign(int folder, const std::string& path) {
  struct stat info {};
  if (::fstatat(folder, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;
    fail(errno);
  }
  if (S_ISLNK(info.st_mode)) throw FileError("it is a symbolic link, which is not followed");
  if (!S_ISREG(info.st_mode)) throw FileError("it is not a regular file");
  if (info.st_uid != ::geteuid()) throw FileError("it belongs to another user");
}

// Whether `target` in `folder` is still the file open as `held`.
bool holdsName(int held, int folder, const std::string& target) {
  struct stat now {};
  struct stat mine {};
  return ::fstatat(folder, target.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(held, &mine) == 0 && sameFile(now, mine);
}

// Puts `temporary` in place of the empty file `held` that holds the name `target` for this
// object; another file put there meanwhile is not replaced.
void placeOverReservation(int folder, const std::string& temporary, const std::string& target,
                          int held) {
  if (!holdsName(held, folder, target)) throw NameTakenError("the name is taken");
  if (::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0) fail(errno);
}

// A folder's name as a message shows it: quoted, cut, with no raw control bytes.
std::string shownName(const std::string& name) {
  std::string shown = "'";
  for (const char byte : name.substr(0, 80)) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code >= 0x7f) {
      constexpr char digits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += digits[code >> 4];
      shown += digits[code & 15];
    } else {
      shown += byte;
    }
  }
  return shown + (name.size() > 80 ? "'..." : "'");
}

// Opens the folder `name` in `at` without following a link, making it when missing; refused
// when it is another user's.
int enterOwnFolder(int at, const std::string& name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      struct stat info {};
      if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(fd);
        throw FileError("the folder " + shownName(name) +
                        " on its way belongs to another user, so nothing is made in it");
      }
      return fd;
    }
    const int err = errno;
    if (err == ELOOP || err == ENOTDIR) {
      struct stat info {};
      const bool link =
          ::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
      throw FileError("the folder " + shownName(name) + " on its way is " +
                      (link ? "a symbolic link, which is not followed" : "not a folder"));
    }
    if (err != ENOENT) fail(err);
    if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) fail(errno);
  }
  fail(ENOENT);
}

// The folder of `path` (made absolute and normal), walked down to as OutputRules::ownFolder
// says; `name` is then the file's name in it.
int walkToOwnFolder(const std::string& path, std::string& name) {
  const std::filesystem::path full = std::filesystem::path(absoluteName(path));
  const std::filesystem::path home = homeDirectory();
  const std::filesystem::path directory = full.parent_path();
  name = full.filename().string();
  if (name.empty() || name == "." || name == "..") fail(EISDIR);
  // From the home folder down; elsewhere from the nearest folder above the file's that is there
  // (the XDG folder named, or the one it would be made in), which must be this user's.
  const auto [start, rest] = [&] {
    if (!home.empty()) {
      const auto below = directory.lexically_relative(home);
      if (!below.empty() && *below.begin() != "..") {
        return std::pair(home, below == "." ? std::filesystem::path() : below);
      }
    }
    std::filesystem::path above = directory.parent_path();
    std::filesystem::path made = directory.filename();
    struct stat info {};
    while (::lstat(above.c_str(), &info) != 0 && errno == ENOENT && above.has_relative_path()) {
      made = above.filename() / made;
      above = above.parent_path();
    }
    return std::pair(above, made);
  }();
  if (homeIsAnotherUsers()) {
    throw FileError("the home folder belongs to another user, so kestrum makes nothing in it");
  }
  int folder = ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    const int err = errno;
    throw FileError("the folder " + shownName(start.string()) +
                    " cannot be used: " + std::strerror(err));
  }
  struct stat top {};
  if (::fstat(folder, &top) != 0 || top.st_uid != ::geteuid()) {
    ::close(folder);
    throw FileError("the folder " + shownName(start.string()) +
                    " belongs to another user, so nothing is made in it");
  }
  try {
    for (const auto& part : rest) {
      if (part.empty() || part == ".") continue;
      const int next = enterOwnFolder(folder, part.string());
      ::close(folder);
      folder = next;
    }
  } catch (...) {
    ::close(folder);
    throw;
  }
  return folder;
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
  try {
    open(path, rules);
  } catch (...) {
    // A constructor that throws leaves no destructor to do this.
    discard();
    closeFolder();
    throw;
  }
}

void OutputFile::open(const std::string& path, const OutputRules& rules) {
  if (path.empty()) fail(ENOENT);
  target_ = name_ = path;
  if (rules.ownFolder) {
    folder_ = walkToOwnFolder(path, name_);
    target_ = absoluteName(path);
  }
  const int at = folder_ >= 0 ? folder_ : AT_FDCWD;
  if (rules.newOnly) {
    struct stat taken {};
    if (::fstatat(at, name_.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
      throw NameTakenError("the name is taken");
    }
    if (errno != ENOENT) fail(errno);
    refuseInputs(at, name_, target_, inputs_);
    // The name is this run's from now on: an empty file holds it until the file is complete.
    held_ = ::openat(at, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (held_ < 0) {
      if (errno == EEXIST) throw NameTakenError("the name is taken");
      fail(errno);
    }
    handle_ = openTemporary(at, name_, temporary_, unnamed_);
    newFile_ = true;
    return;
  }
  if (rules.ownFile) refuseForeign(at, name_);
  struct stat info {};
  if (::fstatat(at, name_.c_str(), &info, 0) != 0) {
    if (errno != ENOENT) fail(errno);
    // The program's own file is never made through a dangling link: the link is replaced.
    if (!rules.ownFile && folder_ < 0) target_ = name_ = danglingTarget(path);
    refuseInputs(at, name_, target_, inputs_);
    if (rules.inPlace) {
      // O_EXCL: a name that was taken meanwhile, or a link put there, is not written through.
      handle_ = ::openat(at, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (handle_ < 0) fail(errno);
      return;
    }
    handle_ = openTemporary(at, name_, temporary_, unnamed_);
    newFile_ = true;
    return;
  }
  if (S_ISDIR(info.st_mode)) fail(EISDIR);
  refuseInputs(at, name_, target_, inputs_);
  if (!S_ISREG(info.st_mode)) {
    // A device or a FIFO is written as it is: replacing it by a file would break it.
    handle_ = ::openat(at, name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (handle_ < 0) fail(errno);
    return;
  }
  if (folder_ < 0) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target_ = name_ = resolved;
  }
  const bool readOnly = (info.st_mode & 0222) == 0 || ::faccessat(at, name_.c_str(), W_OK, 0) != 0;
  const bool linked = info.st_nlink > 1;
  if (readOnly || linked) {
    // Such a file is only ever replaced, never written: where the folder forbids that, --force
    // cannot help either, and the message says so rather than offer it.
    if (const auto why = folderRefusal(at, name_, info)) {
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
    handle_ = ::openat(at, name_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (handle_ < 0) fail(errno);
    return;
  }
  handle_ = openTemporary(at, name_, temporary_, unnamed_);
  // The replacement keeps the replaced file's permissions and, where allowed, its owner.
  if (::fchmod(handle_, info.st_mode & 07777) != 0) fail(errno);
  [[maybe_unused]] const int owned = ::fchown(handle_, info.st_uid, info.st_gid);
  if (rules.inPlace) {
    // A protected file, forced: a new file takes its place now, not at the end, and is written
    // in place from there on. A normal user could not open the read-only one for writing, and
    // the other hard links keep the old bytes, as they do for every other output.
    refuseInputs(at, name_, target_, inputs_);
    if (unnamed_) {
      // An unnamed file needs a name of its own before it can be renamed over the old one.
      temporary_ = nameBeside(handle_, at, name_);
      unnamed_ = false;
    }
    if (::renameat(at, temporary_.c_str(), at, name_.c_str()) != 0) fail(errno);
    temporary_.clear();
  }
}

void OutputFile::discard() noexcept {
  if (handle_ >= 0) ::close(std::exchange(handle_, -1));
  const int at = folder_ >= 0 ? folder_ : AT_FDCWD;
  // Only the files this object made are removed: the name it held too, while still its own.
  if (!temporary_.empty()) ::unlinkat(at, std::exchange(temporary_, {}).c_str(), 0);
  if (held_ >= 0) {
    if (holdsName(held_, at, name_)) ::unlinkat(at, name_.c_str(), 0);
    ::close(std::exchange(held_, -1));
  }
}

void OutputFile::closeFolder() noexcept {
  if (folder_ >= 0) ::close(std::exchange(folder_, -1));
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
  const int at = folder_ >= 0 ? folder_ : AT_FDCWD;
  // The name may have been taken while the file was written (the game makes its palette file).
  refuseInputs(at, name_, target_, inputs_);
  if (unnamed_) {
    // Named beside the target first: renaming is the one way to put it in place.
    temporary_ = nameBeside(handle_, at, name_);  // removed by discard() from here on
    unnamed_ = false;
  }
  closeChecked(std::exchange(handle_, -1));
  if (newOnly_) {
    placeOverReservation(at, temporary_, name_, held_);
    ::close(std::exchange(held_, -1));
    temporary_.clear();
    return;
  }
  struct stat now {};
  if (::fstatat(at, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(now.st_mode)) {
    fail(EEXIST);
  }
  if (::renameat(at, temporary_.c_str(), at, name_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

}  // namespace kestrum
