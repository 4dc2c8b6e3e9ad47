// The search order for the data set.
#include "os/data_directory.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "os/program_directory.h"

namespace kestrum {
namespace {

bool holdsSpriteSheet(const std::string& directory) {
  struct stat info {};
  return ::stat((directory + "/da5.dat").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> candidates(const DataPlaces& known) {
  std::vector<std::string> places{"."};
  std::string dataHome = environment("XDG_DATA_HOME");
  if (dataHome.empty() && !environment("HOME").empty())
    dataHome = environment("HOME") + "/.local/share";
  if (!dataHome.empty()) places.push_back(dataHome + "/kestrum");
  std::string dataDirs = environment("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  std::size_t start = 0;
  while (start <= dataDirs.size()) {
    const auto end = std::min(dataDirs.find(':', start), dataDirs.size());
    if (end > start) places.push_back(dataDirs.substr(start, end - start) + "/kestrum");
    start = end + 1;
  }
  if (const auto program = programDirectory()) {
    for (const auto& relative : known.besideProgram) {
      places.push_back((std::filesystem::path(*program) / relative).lexically_normal().string());
    }
  }
  places.push_back(known.installed);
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

}  // namespace kestrum
