// The command line of kestrum: what the options say, or why they cannot be used.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controls_keyboard.h"
#include "app/pacing.h"
#include "app/script_options.h"

namespace kestrum {

// Who draws the window's picture: the processor, the graphics card, or the one that is cheaper.
enum class Drawing { automatic, processor, graphicsCard };

struct Options {
  bool help = false;
  bool version = false;
  std::optional<std::string> dataDirectory;
  bool headless = false;
  std::optional<std::string> keysFile;
  ScriptOptions script;  // its keys are read from keysFile
  bool printConfig = false;
  // The window; each of these can also be set in the config file.
  std::optional<int> scale;  // none: the remembered size, else what fits the desktop
  // In step with the display: a game frame every few of its refreshes, as near 70 a second as
  // whole numbers of refreshes go, where its rate is known and presents wait for it; else, and
  // with --fps N, `fps` frames a second.
  bool displayPace = true;
  int fps = defaultFramesPerSecond;
  bool noAspect = false;
  std::optional<bool> fullscreen;  // none: as the window was left last time
  bool stats = false;
  Drawing drawing = Drawing::automatic;
  bool title = true;                                 // the sprite sheet waits for a key at start-up
  bool classicKeys = false;                          // every key gives the old machine's text
  std::optional<KeyPlace> clipKey = defaultClipKey;  // none: no key makes a clip
  std::optional<KeyPlace> screenshotKey = defaultScreenshotKey;  // none: PrintScreen alone
  bool screenshotsAsShown = true;  // false: the screen's own 320x200 pixels
  // A clip in the 4:3 shape (true) or square (false); none: the window's shape, or square
  // without a window.
  std::optional<bool> clipFourByThree;
  bool focusPause = true;      // the game waits while the window has no focus
  bool gamepad = true;         // gamepads type the game's keys
  bool rememberWindow = true;  // size and fullscreen are kept between runs
  // Not an option: the program's own words on its data set, put before a run-time error's
  // report where a box shows it (what was searched, what is missing, what to do).
  std::string failureHelp;
  // Not an option: the data set's folder, empty when none was found.
  std::string dataSetPlace;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options given, over `base` (the defaults, or what the config file set).
Options parseCommandLine(const std::vector<std::string>& arguments, Options base = {});

// The number limits the command line and the config file share.
inline constexpr int maxScale = 16;
inline constexpr int maxFps = 1000;

// What --help and the config file's comments say of the places the system uses.
struct HelpPlaces {
  std::string dataSearch;  // "the current directory, ..."
  std::string configFile;  // the config file's name
  std::string stateFile;   // the remembered window's file
};

// The text of --help.
std::string usageText(const HelpPlaces& places);

}  // namespace kestrum
