// Mapping Windows error codes onto run-time errors. Windows tells a missing directory from a
// missing file by itself, and names sharing and locking conflicts, drives without a disk and
// disks of unknown formats.
#include "os/file_errors.h"

#include <windows.h>

#include <filesystem>

#include "os/windows/wide_text.h"

namespace kestrum {
namespace {

// Whether the directory that would hold `path` is there: "C:\games\da1.dat", "C:da1.dat",
// "games/da1.dat" and "\\server\share\da1.dat" alike.
bool directoryOfExists(const std::string& path) {
  std::filesystem::path directory = std::filesystem::path(widen(path)).parent_path();
  if (directory.empty()) directory = L".";
  if (directory == directory.root_name()) directory += L".";  // "C:" alone: that drive's current
  const DWORD attributes = ::GetFileAttributesW(directory.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

ErrorCode openErrorCode(int err, const std::string& path, ErrorCode otherwise) {
  switch (static_cast<DWORD>(err)) {
    case ERROR_FILE_NOT_FOUND:
      return directoryOfExists(path) ? ErrorCode::fileNotFound : ErrorCode::pathNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ErrorCode::pathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorCode::pathFileAccessError;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return ErrorCode::permissionDenied;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return ErrorCode::deviceIoError;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_DEV_NOT_EXIST:
      return ErrorCode::diskNotReady;
    case ERROR_NOT_DOS_DISK:
    case ERROR_UNRECOGNIZED_MEDIA:
      return ErrorCode::diskMediaError;
    default:
      return otherwise;
  }
}

ErrorCode readErrorCode(int err) {
  switch (static_cast<DWORD>(err)) {
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_DEV_NOT_EXIST:
      return ErrorCode::diskNotReady;
    case ERROR_NOT_DOS_DISK:
    case ERROR_UNRECOGNIZED_MEDIA:
      return ErrorCode::diskMediaError;
    case ERROR_LOCK_VIOLATION:  // another program locked the part to be read
      return ErrorCode::permissionDenied;
    default:
      return ErrorCode::deviceIoError;
  }
}

}  // namespace kestrum
