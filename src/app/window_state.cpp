// The window's state file: "key = value" lines, as in the config file.
#include "app/window_state.h"

#include <charconv>
#include <filesystem>
#include <vector>

#include "app/config_file.h"
#include "app/quoted.h"
#include "os/native_path.h"
#include "os/output_file.h"
#include "os/user_directories.h"
#include "os/whole_file.h"

namespace kestrum {
namespace {

constexpr const char* fileName = "window";
constexpr int largestSize = 65535;

std::optional<int> size(const std::string& value, int low) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc{} || end != value.data() + value.size() || number < low ||
      number > largestSize) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

RememberedWindow parseWindowState(std::string_view text) {
  RememberedWindow window;
  for (const auto& line : splitSettings(text).lines) {
    if (line.key == "width") window.width = size(line.value, 1);
    if (line.key == "height") window.height = size(line.value, 1);
    if (line.key == "scale") window.scale = size(line.value, 1);
    if (line.key == "fullscreen") window.fullscreen = line.value == "yes";
  }
  if (!window.width || !window.height) window.width = window.height = std::nullopt;
  return window;
}

std::string windowStateText(const RememberedWindow& window) {
  std::string text = "# The window as kestrum last left it; written at every end of a game.\n";
  if (window.width && window.height) {
    text += "width = " + std::to_string(*window.width) + "\n";
    text += "height = " + std::to_string(*window.height) + "\n";
  }
  if (window.scale) text += "scale = " + std::to_string(*window.scale) + "\n";
  text += std::string("fullscreen = ") + (window.fullscreen ? "yes" : "no") + "\n";
  return text;
}

RememberedWindow loadWindowState(const std::string& stateDirectory) {
  std::string unused;
  return loadWindowState(stateDirectory, unused);
}

RememberedWindow loadWindowState(const std::string& stateDirectory, std::string& why) {
  if (stateDirectory.empty()) return {};
  const std::string path = utf8Name(nativePath(stateDirectory) / fileName);
  std::error_code missing;
  if (!std::filesystem::exists(std::filesystem::symlink_status(nativePath(path), missing))) {
    return {};  // never saved: the window starts as a first run's would
  }
  try {
    // A few short lines; anything longer is not the file this program wrote.
    const auto bytes = readRegularFileStart(path, 4096);
    return parseWindowState(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const FileError& error) {
    why = kestrum::inQuotes(path) + ": " + error.what();
    return {};
  }
}

bool saveWindowState(const std::string& stateDirectory, const RememberedWindow& window,
                     std::string& why) {
  if (stateDirectory.empty()) {
    why = "neither XDG_STATE_HOME nor HOME is set to an absolute path";
    return false;
  }
  // Said once, at the start: a run as root with a user's environment makes nothing there.
  if (homeIsAnotherUsers()) return true;
  try {
    const std::string text = windowStateText(window);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // Never through a link, at any depth, nor onto another user's file or into another user's
    // folder: run as root with a user's HOME, that would be a way to write anywhere.
    OutputRules rules;
    rules.ownFile = true;
    rules.ownFolder = true;
    writeOutputFile(utf8Name(nativePath(stateDirectory) / fileName), bytes, rules);
    return true;
  } catch (const std::exception& error) {
    why = kestrum::inQuotes(utf8Name(nativePath(stateDirectory) / fileName)) + ": " + error.what();
    return false;
  }
}

}  // namespace kestrum
