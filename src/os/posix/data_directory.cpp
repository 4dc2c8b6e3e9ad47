// The search order for the data set.
#include "os/data_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "os/program_directory.h"

namespace kestrum {
namespace {

// Picks the data directory: candidates() lists the places in order of preference, and
// findDataDirectory() takes the first that holds da5.dat as a regular file. Where none does, it
// gives back "." marked as not found, with the list of places tried.
bool holdsSpriteSheet(const std::string& directory) {
  struct stat info {};
  return ::stat((directory + "/da5.dat").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The XDG rules: a relative entry is ignored, and an unset or wholly relative variable is as
// if empty.
bool usable(const std::string& directory) {
  return !directory.empty() && directory.front() == '/';
}

// Trailing slashes dropped, so that "/usr/share/" and "/usr/share" are one place.
std::string withoutTrailingSlash(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

std::vector<std::string> xdgDataDirs() {
  std::vector<std::string> dirs;
  const std::string value = environment("XDG_DATA_DIRS");
  std::size_t start = 0;
  // `<=` admits a last empty entry, which usable() drops. "/a:/b" yields 0 to 2, then 3 to 5;
  // start becomes 6, past the size of 5, and the loop ends.
  while (start <= value.size()) {
    const auto end = std::min(value.find(':', start), value.size());
    const std::string entry = value.substr(start, end - start);
    if (usable(entry)) dirs.push_back(entry);
    start = end + 1;
  }
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  return dirs;
}

std::vector<std::string> candidates(const DataPlaces& known) {
  std::vector<std::string> places;
  auto add = [&](const std::string& place) {
    // Compared without trailing slashes, so a place named twice is tried once, at its earliest
    // position.
    const std::string name = withoutTrailingSlash(place);
    if (std::find(places.begin(), places.end(), name) == places.end()) places.push_back(name);
  };
  add(".");
  std::string dataHome = environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME counts as unset. Without an absolute HOME either, dataHome stays
  // unusable and this place is skipped.
  if (!usable(dataHome) && usable(environment("HOME")))
    dataHome = environment("HOME") + "/.local/share";
  if (usable(dataHome)) add(withoutTrailingSlash(dataHome) + "/kestrum");
  for (const auto& dir : xdgDataDirs()) add(withoutTrailingSlash(dir) + "/kestrum");
  if (const auto program = programDirectory()) {
    for (const auto& relative : known.besideProgram) {
      // ".." is folded by text alone: "/opt/x/bin" with "../data" becomes "/opt/x/data", which the
      // duplicate check can then match.
      add((std::filesystem::path(*program) / relative).lexically_normal().string());
    }
  }
  add(known.installed);
  return places;
}

}  // namespace

DataSearch findDataDirectory(const DataPlaces& known) {
  const auto places = candidates(known);
  for (const auto& place : places) {
    if (holdsSpriteSheet(place)) return {place, {}, true};
  }
  return {".", places, false};
}

std::string dataSearchInWords() {
  return "the current directory, $XDG_DATA_HOME/kestrum, kestrum/ in each $XDG_DATA_DIRS, the "
         "data beside the program, the installed data directory";
}

}  // namespace kestrum
