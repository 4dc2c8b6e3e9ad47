// Directories on Windows: drive letters, both slashes, and paths in UTF-8.
#include "os/start_directory.h"

#include <windows.h>

#include <filesystem>

#include "os/windows/wide_text.h"

namespace kestrum {

std::optional<std::string> currentDirectory() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring buffer(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
  if (length == 0 || length >= size) return std::nullopt;
  buffer.resize(length);
  return narrow(buffer);
}

bool enterDirectory(const std::string& path, std::string& why) {
  if (::SetCurrentDirectoryW(widen(path).c_str())) return true;
  why = systemMessage(::GetLastError());
  return false;
}

// "C:\x" and "\\server\share\x" are absolute; "\x" (on the current drive) and "C:x" (in drive
// C's current directory) are not, since they depend on where the program is.
bool isAbsolutePath(const std::string& path) {
  return std::filesystem::path(widen(path)).is_absolute();
}

std::string pathFrom(const std::string& directory, const std::string& path) {
  if (path.empty() || isAbsolutePath(path)) return path;
  // Joining keeps the drive of a "\x" and the directory of a "C:x" on the same drive.
  return narrow((std::filesystem::path(widen(directory)) / widen(path)).native());
}

}  // namespace kestrum
