// The XDG base directories of the user, with their documented fallbacks under $HOME.
#include "os/user_directories.h"

#include <cstdlib>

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

}  // namespace

std::string configDirectory() {
  return baseDirectory("XDG_CONFIG_HOME", ".config");
}

std::string stateDirectory() {
  return baseDirectory("XDG_STATE_HOME", ".local/state");
}

std::string userDirectoriesNote() {
  const std::string home = environment("HOME");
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
