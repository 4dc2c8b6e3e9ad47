// Mapping errno values onto run-time errors.
#include "os/file_errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrum {
namespace {

// Whether the directory that would hold `path` is there. A dangling symbolic link is judged by
// its target's directory, and a directory removed while in use (the current one, say) is gone.
bool directoryOfExists(const std::string& path, int linksFollowed = 0) {
  const auto slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : path.substr(0, slash);
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_nlink == 0) {
    return false;
  }
  char target[4096];
  const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof target || linksFollowed == 40) {
    return true;
  }
  std::string next(target, static_cast<std::size_t>(length));
  if (next.front() != '/') next = directory + "/" + next;
  return directoryOfExists(next, linksFollowed + 1);
}

}  // namespace

ErrorCode openErrorCode(int err, const std::string& path, ErrorCode otherwise) {
  switch (err) {
    case ENOENT:
      return directoryOfExists(path) ? ErrorCode::fileNotFound : ErrorCode::pathNotFound;
    case ENOTDIR:
      return ErrorCode::pathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:  // a loop of symbolic links: refused alike for every data file
    case EMFILE:
    case ENFILE:
    case ENOSPC:
    case EDQUOT:
      return ErrorCode::pathFileAccessError;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:
      return ErrorCode::permissionDenied;
    case EIO:
      return ErrorCode::deviceIoError;
    case ENXIO:
      // What a socket gives: a name that is no file to read, as a FIFO or a folder is not.
      if (struct stat info{}; ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        return ErrorCode::pathFileAccessError;
      }
      return ErrorCode::diskNotReady;
    case ENODEV:
    case ENOMEDIUM:
      return ErrorCode::diskNotReady;
    case EMEDIUMTYPE:
      return ErrorCode::diskMediaError;
    default:
      return otherwise;
  }
}

ErrorCode readErrorCode(int err) {
  switch (err) {
    case ENOMEDIUM:
    case ENXIO:
      return ErrorCode::diskNotReady;
    case EMEDIUMTYPE:
      return ErrorCode::diskMediaError;
    default:
      return ErrorCode::deviceIoError;
  }
}

}  // namespace kestrum
