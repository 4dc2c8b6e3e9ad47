// Text between the program's UTF-8 and the UTF-16 of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace kestrum {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The system's message for a Windows error code, without the line end it comes with.
std::string systemMessage(unsigned long windowsError);

}  // namespace kestrum
