// Names between the program's UTF-8 and std::filesystem. On Windows a path made from a plain
// std::string is read in the system's code page, not in UTF-8, and a folder named in another
// script would be lost; these say the encoding.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrum {

inline std::filesystem::path nativePath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace kestrum
