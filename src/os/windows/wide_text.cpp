// UTF-8 and UTF-16 with MultiByteToWideChar and WideCharToMultiByte.
#include "os/windows/wide_text.h"

#include <windows.h>

namespace kestrum {

// The first call, given no buffer, only counts the UTF-16 units; the second fills a string of that
// size. The length is passed because a view need not end in a null.
std::wstring widen(std::string_view utf8) {
  // The API treats a length of 0 as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, result.data(), size);
  return result;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int length = static_cast<int>(utf16.size());
  // The byte count differs from the unit count: "é" is one unit but two bytes.
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, result.data(), size, nullptr, nullptr);
  return result;
}

std::string systemMessage(unsigned long windowsError) {
  wchar_t* text = nullptr;
  // FormatMessageW allocates the buffer and stores its address in `text`, hence the cast and the
  // LocalFree.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, windowsError, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text != nullptr ? text : L"", length);
  ::LocalFree(text);
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) return "Windows error " + std::to_string(windowsError);
  return narrow(message);
}

}  // namespace kestrum
