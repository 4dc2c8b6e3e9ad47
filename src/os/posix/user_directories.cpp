// The XDG base directories of the user, with their documented fallbacks under $HOME, and the
// pictures directory that xdg-user-dirs names.
#include "os/user_directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "os/user_dirs_file.h"
#include "os/whole_file.h"

namespace kestrum {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool absolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

// A relative value is not valid for these variables and is passed over, as the rules say; so is
// a relative HOME, which would name a place under the current directory (the data directory, by
// the time the window's state is saved).
std::string baseDirectory(const char* variable, const char* underHome) {
  const std::string set = environment(variable);
  if (absolute(set)) return set + "/kestrum";
  const std::string home = environment("HOME");
  if (!absolute(home)) return {};
  return home + "/" + underHome + "/kestrum";
}

// The file is a few lines; one far larger is not that file.
constexpr std::size_t largestUserDirsFile = std::size_t{64} * 1024;

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string homeDirectory() {
  const std::string home = environment("HOME");
  return absolute(home) ? withoutTrailingSlashes(home) : std::string();
}

std::string picturesDirectory() {
  const std::string home = homeDirectory();
  if (home.empty()) return {};
  const std::string config = environment("XDG_CONFIG_HOME");
  const std::string file = (absolute(config) ? config : home + "/.config") + "/user-dirs.dirs";
  std::optional<std::string> pictures;
  try {
    const auto bytes = readRegularFileStart(file, largestUserDirsFile);
    pictures = picturesEntry(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), home);
  } catch (const FileError&) {
    // No such file, or not one to read: the default place.
  }
  const std::string base = withoutTrailingSlashes(pictures.value_or(home + "/Pictures"));
  return (base == "/" ? std::string() : base) + "/kestrum";
}

std::string configDirectory() {
  return baseDirectory("XDG_CONFIG_HOME", ".config");
}

std::string stateDirectory() {
  return baseDirectory("XDG_STATE_HOME", ".local/state");
}

bool homeIsAnotherUsers() {
  const std::string home = homeDirectory();
  struct stat info {};
  return !home.empty() && ::stat(home.c_str(), &info) == 0 && info.st_uid != ::geteuid();
}

std::string userDirectoriesNote() {
  const std::string home = environment("HOME");
  if (homeIsAnotherUsers()) {
    return "the home folder (HOME) belongs to another user, so nothing is saved there: not the "
           "remembered window, nor screenshots or clips in the pictures folder";
  }
  if (home.empty() || absolute(home)) return {};
  if (absolute(environment("XDG_CONFIG_HOME")) && absolute(environment("XDG_STATE_HOME"))) {
    return {};
  }
  return "HOME is not an absolute path, so the config file and the remembered window under it "
         "are not used";
}

std::string configFileInWords() {
  return "$XDG_CONFIG_HOME/kestrum/kestrum.conf (by default ~/.config/kestrum/kestrum.conf)";
}

std::string stateFileInWords() {
  return "$XDG_STATE_HOME/kestrum/window (by default ~/.local/state/kestrum/window)";
}

}  // namespace kestrum
