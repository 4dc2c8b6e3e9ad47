// The user's folders on Windows: settings in the roaming profile (%APPDATA%), which follows the
// user from machine to machine; the remembered window in the local one (%LOCALAPPDATA%, where
// the data search also looks), as it is this machine's screen.
#include "os/user_directories.h"

#include <windows.h>

#include "os/windows/wide_text.h"

namespace kestrum {
namespace {

// The variable's value when it is a full path; empty otherwise.
std::string fullPathIn(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), size));
  // Only a full path names a place; anything else would be taken from the current folder.
  const bool full =
      value.size() >= 3 && value[1] == L':' && (value[2] == L'\\' || value[2] == L'/');
  const bool shared = value.size() >= 2 && value[0] == L'\\' && value[1] == L'\\';
  return full || shared ? narrow(value) : std::string();
}

std::string underVariable(const wchar_t* name) {
  const std::string folder = fullPathIn(name);
  return folder.empty() ? folder : folder + "\\kestrum";
}

}  // namespace

std::string configDirectory() {
  return underVariable(L"APPDATA");
}

std::string stateDirectory() {
  return underVariable(L"LOCALAPPDATA");
}

std::string homeDirectory() {
  return fullPathIn(L"USERPROFILE");
}

// The profile's Pictures folder by its usual name; a folder moved elsewhere is not looked up.
std::string picturesDirectory() {
  const std::string home = homeDirectory();
  return home.empty() ? home : home + "\\Pictures\\kestrum";
}

// The profile is the user's own: another account's is not named by the variables it is given.
bool homeIsAnotherUsers() {
  return false;
}

std::string userDirectoriesNote() {
  return {};  // a folder variable that is not a full path is passed over without a word here
}

std::string configFileInWords() {
  return "%APPDATA%\\kestrum\\kestrum.conf";
}

std::string stateFileInWords() {
  return "%LOCALAPPDATA%\\kestrum\\window";
}

}  // namespace kestrum
