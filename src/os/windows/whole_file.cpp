// Whole files with CreateFileW, ReadFile and WriteFile; MoveFileExW puts the new file in place,
// since rename on Windows refuses to replace an existing file.
#include "os/whole_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "os/windows/wide_text.h"

namespace kestrum {
namespace {

FileError systemError(DWORD error = ::GetLastError()) {
  return FileError(systemMessage(error));
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  HANDLE get() const { return handle_; }
  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle) {
    close();
    handle_ = handle;
  }
  bool close() {
    return handle_ == INVALID_HANDLE_VALUE ||
           ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0;
  }

 private:
  HANDLE handle_;
};

// A new file beside the target, removed unless the write was committed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& target) : file_(INVALID_HANDLE_VALUE) {
    for (unsigned attempt = 0; attempt < 100 && !file_.isOpen(); ++attempt) {
      path_ = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
              std::to_wstring(::GetTickCount() + attempt) + L".tmp";
      file_.reset(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!file_.isOpen() && ::GetLastError() != ERROR_FILE_EXISTS) throw systemError();
    }
    if (!file_.isOpen()) throw systemError();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    file_.close();
    if (!committed_) ::DeleteFileW(path_.c_str());
  }
  Handle& file() { return file_; }
  const std::wstring& path() const { return path_; }
  void commit() { committed_ = true; }

 private:
  std::wstring path_;
  Handle file_;
  bool committed_ = false;
};

void writeAll(const Handle& file, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 30));
    DWORD put = 0;
    if (!::WriteFile(file.get(), bytes.data() + done, want, &put, nullptr) || put == 0) {
      throw systemError();
    }
    done += put;
  }
}

}  // namespace

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
  Handle file(::CreateFileW(
      widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.isOpen()) throw systemError();
  // Read errors must not pass for the end of the file: a directory would read as empty.
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(file.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw FileError("Is a directory");
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) throw systemError();
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

void writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::wstring target = widen(path);
  TemporaryFile file(target);
  writeAll(file.file(), bytes);
  if (!file.file().close()) throw systemError();
  if (!::MoveFileExW(file.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    throw systemError();
  }
  file.commit();
}

void writeFileThrough(const std::string& temporary, const std::string& path,
                      const std::vector<std::uint8_t>& bytes) {
  const std::wstring from = widen(temporary);
  try {
    Handle file(::CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen()) throw systemError();
    writeAll(file, bytes);
    if (!file.close()) throw systemError();
    if (!::MoveFileExW(from.c_str(), widen(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
      throw systemError();
    }
  } catch (const FileError&) {
    ::DeleteFileW(from.c_str());
    throw;
  }
}

}  // namespace kestrum
