// The search order for the data set on Windows: the current directory, the user's own copy in
// %LOCALAPPDATA%\kestrum, then the places beside the program: the folder it was unpacked into,
// and in the build tree the data set the build drew.
#include "os/data_directory.h"

#include <windows.h>

#include <filesystem>

#include "os/program_directory.h"
#include "os/windows/wide_text.h"

namespace kestrum {
namespace {

bool holdsSpriteSheet(const std::string& directory) {
  const auto sheet = std::filesystem::path(widen(directory)) / L"da5.dat";
  const DWORD attributes = ::GetFileAttributesW(sheet.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string environment(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), size));
  return narrow(value);
}

}  // namespace

// A Windows program is installed by unpacking it: its data lies beside it, wherever that is,
// so the directory fixed at build time has no part here.
DataSearch findDataDirectory(const DataPlaces& known) {
  std::vector<std::string> places{"."};
  if (const auto local = environment(L"LOCALAPPDATA"); !local.empty()) {
    places.push_back(local + "\\kestrum");
  }
  if (const auto program = programDirectory()) {
    for (const auto& relative : known.besideProgram) {
      auto place = (std::filesystem::path(widen(*program)) / widen(relative)).lexically_normal();
      if (!place.has_filename()) place = place.parent_path();  // "" is the folder itself
      places.push_back(narrow(place.make_preferred().native()));
    }
  }
  for (const auto& place : places) {
    if (holdsSpriteSheet(place)) return {place, {}, true};
  }
  return {".", places, false};
}

std::string dataSearchInWords() {
  return "the current folder, %LOCALAPPDATA%\\kestrum, the folder of kestrum.exe";
}

}  // namespace kestrum
