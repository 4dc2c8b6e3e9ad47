// Data files on Windows: handles from CreateFileW (binary by nature, and not inherited, since no
// security attributes ask for it), read with ReadFile, positioned reads through an OVERLAPPED
// offset of 64 bits. The system's reason for a refusal is its Windows error code.
#include "os/data_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "os/windows/handle.h"
#include "os/windows/wide_text.h"

namespace kestrum {
namespace {

// Other programs may read, write, rename or delete the file meanwhile, as on POSIX; only one
// that denies sharing keeps the game out.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openExisting(const std::wstring& path, DWORD access) {
  return ::CreateFileW(path.c_str(), access, shareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool accessRefused(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

// Read-write, else created empty (CREATE_NEW: never over another file) and opened again, else
// read-only. The old system also tried write-only in between, which cannot serve a file that is
// only read, so that step is left out.
HANDLE openOrCreate(const std::wstring& path) {
  HANDLE file = openExisting(path, GENERIC_READ | GENERIC_WRITE);
  if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
    const HANDLE created = ::CreateFileW(path.c_str(), GENERIC_WRITE, shareAll, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
      return INVALID_HANDLE_VALUE;
    }
    if (created != INVALID_HANDLE_VALUE) ::CloseHandle(created);
    file = openExisting(path, GENERIC_READ | GENERIC_WRITE);
  }
  if (file == INVALID_HANDLE_VALUE && accessRefused(::GetLastError())) {
    file = openExisting(path, GENERIC_READ);
  }
  return file;
}

int failureOf(HANDLE file) {
  return file == INVALID_HANDLE_VALUE ? static_cast<int>(::GetLastError()) : 0;
}

}  // namespace

void DataFile::close() {
  if (handle_ >= 0) ::CloseHandle(handleOfStored(std::exchange(handle_, -1)));
}

DataFile DataFile::openForReading(const std::string& path) {
  const HANDLE file = openExisting(widen(path), GENERIC_READ);
  const int failure = failureOf(file);
  return DataFile(storedHandle(file), failure);
}

DataFile DataFile::openForRecords(const std::string& path) {
  const HANDLE file = openOrCreate(widen(path));
  const int failure = failureOf(file);
  return DataFile(storedHandle(file), failure);
}

// A pipe or a console is of another type than a disk's files; a directory is on a disk.
bool DataFile::isRegularFile() const {
  const HANDLE file = handleOfStored(handle_);
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

long DataFile::read(std::uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1U << 30));
    DWORD got = 0;
    if (!::ReadFile(handleOfStored(handle_), buffer + done, want, &got, nullptr)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      failure_ = static_cast<int>(::GetLastError());
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<long>(done);
}

long DataFile::readAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size) {
  // A read with an offset moves the position of a handle opened for plain reads; it is put back,
  // so that readAt leaves it where it was, as pread does.
  const HANDLE file = handleOfStored(handle_);
  LARGE_INTEGER here{};
  ::SetFilePointerEx(file, LARGE_INTEGER{}, &here, FILE_CURRENT);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFU);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  DWORD got = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  const bool done = ::ReadFile(file, buffer, want, &got, &at) != 0;
  const DWORD error = ::GetLastError();
  ::SetFilePointerEx(file, here, nullptr, FILE_BEGIN);
  if (!done && error != ERROR_HANDLE_EOF) {
    failure_ = static_cast<int>(error);
    return -1;
  }
  return done ? static_cast<long>(got) : 0;
}

}  // namespace kestrum
