// Whole files with CreateFileW and ReadFile.
#include "os/whole_file.h"

#include <windows.h>

#include <algorithm>

#include "os/windows/handle.h"
#include "os/windows/wide_text.h"

namespace kestrum {

namespace {

// Both readers open their file here. The share flags keep another program's open handle for
// writing or deleting from being refused by this one, and FILE_FLAG_BACKUP_SEMANTICS lets a
// directory open, so that readOpenFile can name it as one.
Handle openForReading(const std::string& path) {
  Handle file(::CreateFileW(
      widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.isOpen()) throw FileError(systemMessage(::GetLastError()));
  return file;
}

std::vector<std::uint8_t> readOpenFile(const Handle& file, std::size_t limit) {
  // A directory opens too (for its attributes) and would read as empty.
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(file.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw FileError("Is a directory");
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  while (bytes.size() < limit) {
    // No read asks for more than is left: with a limit of 100000 the first asks for 65536 bytes,
    // the next for at most 34464.
    const auto want = static_cast<DWORD>(std::min(sizeof chunk, limit - bytes.size()));
    DWORD got = 0;
    if (!::ReadFile(file.get(), chunk, want, &got, nullptr)) {
      // A pipe whose writer has closed fails this way; that is its end, so the bytes read so far
      // are kept.
      if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) break;
      throw FileError(systemMessage(::GetLastError()));
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> readFileStart(const std::string& path, std::size_t limit) {
  return readOpenFile(openForReading(path), limit);
}

std::vector<std::uint8_t> readRegularFileStart(const std::string& path, std::size_t limit) {
  // A console or a pipe would wait for input; opening one does not.
  const Handle file = openForReading(path);
  // Asked before the first read, which could block. A directory counts as a disk file and passes;
  // readOpenFile refuses it.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw FileError("it is not a regular file");
  return readOpenFile(file, limit);
}

}  // namespace kestrum
