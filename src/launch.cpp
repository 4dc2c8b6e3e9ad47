// Picks the host, runs the game on it, and turns outside failures into messages.
#include "launch.h"

#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/headless_host.h"
#include "app/key_script_file.h"
#include "app/version_text.h"
#include "game/game.h"
#include "os/data_directory.h"
#include "os/program_start.h"
#include "os/start_directory.h"
#include "png/png_image.h"
#include "runtime/program_end.h"
#include "window_opening.h"

#ifndef KESTRUM_DATA_DIR
#define KESTRUM_DATA_DIR "/usr/local/share/kestrum"
#endif
#ifndef KESTRUM_DATA_FROM_EXECUTABLE
#define KESTRUM_DATA_FROM_EXECUTABLE "../share/kestrum"
#endif
#ifndef KESTRUM_BUILD_DATA_FROM_EXECUTABLE
#define KESTRUM_BUILD_DATA_FROM_EXECUTABLE "../data"
#endif
#ifndef KESTRUM_VERSION
#define KESTRUM_VERSION "unknown"
#endif

namespace kestrum {
namespace {

constexpr int usageFailure = 2;

void enter(const std::string& directory) {
  std::string why;
  if (!enterDirectory(directory, why)) {
    throw UsageError("cannot use data directory '" + directory + "': " + why);
  }
}

void enterDataDirectory(const Options& options) {
  if (options.dataDirectory) {
    enter(*options.dataDirectory);
    return;
  }
  const DataSearch search = findDataDirectory(
      {{KESTRUM_BUILD_DATA_FROM_EXECUTABLE, KESTRUM_DATA_FROM_EXECUTABLE}, KESTRUM_DATA_DIR});
  if (!search.found) {
    std::string places;
    for (const auto& place : search.tried) places += (places.empty() ? "" : ", ") + place;
    showFailure("kestrum: no data set found (looked for da5.dat in " + places + ")\n");
  }
  enter(search.directory);
}

// Paths given on the command line are taken from where the program was started.
void takeFrom(const std::string& startDirectory, ScriptOptions& script) {
  for (auto& [poll, paths] : script.dumpsAt) {
    for (auto& path : paths) path = pathFrom(startDirectory, path);
  }
  if (script.dumpEnd) script.dumpEnd = pathFrom(startDirectory, *script.dumpEnd);
  if (script.recordFile) script.recordFile = pathFrom(startDirectory, *script.recordFile);
}

int runGame(Host& host) {
  Runtime runtime(host);
  return runProgram(runtime, [&] {
    Game game(runtime);
    game.run();
  });
}

}  // namespace

int launch(const std::vector<std::string>& arguments) {
  try {
    Options options = parseCommandLine(
        arguments.empty() ? arguments : std::vector(arguments.begin() + 1, arguments.end()));
    if (options.help) {
      std::cout << usageText();
      return 0;
    }
    if (options.version) {
      std::cout << versionText("kestrum", KESTRUM_VERSION);
      return 0;
    }
    ScriptOptions script = std::move(options.script);
    if (options.keysFile) script.keys = readKeyScriptFile(*options.keysFile);
    const std::string startDirectory = currentDirectory().value_or(".");
    takeFrom(startDirectory, script);
    enterDataDirectory(options);

    if (options.headless) {
      HeadlessHost host(std::move(script), writeScreenPng);
      return runGame(host);
    }
    auto host = openWindowHost(options, std::move(script), writeScreenPng, startDirectory);
    return runGame(*host);
  } catch (const UsageError& error) {
    showFailure("kestrum: " + std::string(error.what()) +
                "\nTry 'kestrum --help' for more information.\n");
    return usageFailure;
  } catch (const std::exception& error) {
    showFailure("kestrum: " + std::string(error.what()) + "\n");
    return 1;
  }
}

}  // namespace kestrum
