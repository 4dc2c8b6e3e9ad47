// The host that shows the game in a desktop window: the real-time loop on the window.
#include "window/window_host.h"

#include <filesystem>

#include "host/real_time_host.h"
#include "host/title_hold.h"
#include "os/native_path.h"
#include "os/program_start.h"
#include "os/user_directories.h"
#include "window/window_platform.h"
#include "window/x11_display.h"

namespace kestrum {
namespace {

// Screenshots and F9's clips go where the player looks for pictures.
std::filesystem::path picturesPlace(const std::filesystem::path& startDirectory) {
  return screenshotDirectory(startDirectory, startedInTerminal(), nativePath(homeDirectory()),
                             nativePath(picturesDirectory()));
}

// The window makes a --clip itself, by the loop's clock: the scripted run only counts polls.
ScriptOptions withoutClip(ScriptOptions script) {
  script.clip.file.reset();
  return script;
}

}  // namespace

std::unique_ptr<Host> makeWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory) {
  expectEndDump(script.dumpEnd.has_value());
  const bool keysFromFile = options.keysFile.has_value();
  RealTimeSettings settings;
  settings.framesPerSecond = options.fps;
  settings.displayPace = options.displayPace;
  settings.title = titleHolds(options.title, keysFromFile, script);
  settings.keyStyle = options.classicKeys ? KeyStyle::classic : KeyStyle::modern;
  settings.scripted = scriptDriven(keysFromFile, script);
  settings.focusPause = options.focusPause;
  auto platform = std::make_unique<WindowPlatform>(options, script.clip, script.outputRules,
                                                   picturesPlace(nativePath(startDirectory)),
                                                   settings.scripted);
  ShownClip& clip = *platform;
  return std::make_unique<RealTimeHost>(
      std::move(platform), clip, ScriptedRun(withoutClip(std::move(script)), std::move(dump)),
      settings);
}

}  // namespace kestrum
