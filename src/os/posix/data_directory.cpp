// The search order for the data set.
#include "os/data_directory.h"

#include <sys/stat.h>

#include <cstdlib>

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

std::vector<std::string> candidates(const std::string& installedDirectory) {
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
  places.push_back(installedDirectory);
  return places;
}

}  // namespace

DataSearch findDataDirectory(const std::string& installedDirectory) {
  const auto places = candidates(installedDirectory);
  for (const auto& place : places) {
    if (holdsSpriteSheet(place)) return {place, {}, true};
  }
  return {".", places, false};
}

}  // namespace kestrum
