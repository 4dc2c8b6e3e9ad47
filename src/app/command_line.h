// The command line of kestrum: what the options say, or why they cannot be used.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/pacing.h"
#include "app/script_options.h"

namespace kestrum {

struct Options {
  bool help = false;
  bool version = false;
  std::optional<std::string> dataDirectory;
  bool headless = false;
  std::optional<std::string> keysFile;
  ScriptOptions script;  // its keys are read from keysFile
  // The window.
  std::optional<int> scale;
  int fps = defaultFramesPerSecond;
  bool noAspect = false;
  bool fullscreen = false;
  bool stats = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Options parseCommandLine(const std::vector<std::string>& arguments);

// The text of --help.
std::string usageText();

}  // namespace kestrum
