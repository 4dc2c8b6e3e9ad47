// Directories on Windows: drive letters, both slashes, and paths in UTF-8.
#include "os/start_directory.h"

#include <windows.h>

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
  // A device's name (NUL, CON) is no folder, though the system may take it for the current one:
  // the game would then look for its files in it.
  const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    why = systemMessage(ERROR_DIRECTORY);
    return false;
  }
  if (::SetCurrentDirectoryW(widen(path).c_str())) return true;
  why = systemMessage(::GetLastError());
  return false;
}

namespace {

bool isSlash(char c) {
  return c == '\\' || c == '/';
}

bool hasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// "C:" of "C:\games", or "\\server\share" of "\\server\share\games".
std::string rootOf(const std::string& directory) {
  if (hasDrive(directory)) return directory.substr(0, 2);
  if (directory.size() >= 2 && isSlash(directory[0]) && isSlash(directory[1])) {
    const auto server = directory.find_first_of("\\/", 2);
    const auto share =
        server == std::string::npos ? server : directory.find_first_of("\\/", server + 1);
    return directory.substr(0, share);
  }
  return {};
}

std::string joined(const std::string& directory, const std::string& path) {
  if (directory.empty() || isSlash(directory.back())) return directory + path;
  return directory + "\\" + path;
}

}  // namespace

// "C:\x" and "\\server\share\x" are absolute; "\x" (on the current drive) and "C:x" (in drive
// C's current directory) are not, since they depend on where the program is.
bool isAbsolutePath(const std::string& path) {
  if (hasDrive(path)) return path.size() >= 3 && isSlash(path[2]);
  return path.size() >= 2 && isSlash(path[0]) && isSlash(path[1]);
}

std::string pathFrom(const std::string& directory, const std::string& path) {
  if (path.empty() || isAbsolutePath(path)) return path;
  if (isSlash(path[0])) return rootOf(directory) + path;  // the root of the same drive
  if (hasDrive(path)) {
    // Drive-relative: from `directory` when it is on that drive, else as the system takes it.
    const bool sameDrive = hasDrive(directory) && (directory[0] | 0x20) == (path[0] | 0x20);
    return sameDrive ? joined(directory, path.substr(2)) : path;
  }
  return joined(directory, path);
}

}  // namespace kestrum
