// The XDG base directories of the user, with their documented fallbacks under $HOME.
#include "os/user_directories.h"

#include <cstdlib>

namespace kestrum {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// A relative value is not valid for these variables and is passed over, as the rules say.
std::string baseDirectory(const char* variable, const char* underHome) {
  const std::string set = environment(variable);
  if (!set.empty() && set.front() == '/') return set + "/kestrum";
  const std::string home = environment("HOME");
  if (home.empty()) return {};
  return home + "/" + underHome + "/kestrum";
}

}  // namespace

std::string configDirectory() {
  return baseDirectory("XDG_CONFIG_HOME", ".config");
}

std::string stateDirectory() {
  return baseDirectory("XDG_STATE_HOME", ".local/state");
}

std::string configFileInWords() {
  return "$XDG_CONFIG_HOME/kestrum/kestrum.conf (by default ~/.config/kestrum/kestrum.conf)";
}

std::string stateFileInWords() {
  return "$XDG_STATE_HOME/kestrum/window (by default ~/.local/state/kestrum/window)";
}

}  // namespace kestrum
