// Picks the host, runs the game on it, and turns outside failures into messages.
#include "launch.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/command_line.h"
#include "app/config_file.h"
#include "app/headless_host.h"
#include "app/key_script_file.h"
#include "game/game.h"
#include "os/data_directory.h"
#include "os/loadable_module.h"
#include "os/start_directory.h"
#include "os/user_directories.h"
#include "os/whole_file.h"
#include "png/png_image.h"
#include "runtime/program_end.h"
#include "window/window_host.h"

#ifndef KESTRUM_DATA_DIR
#define KESTRUM_DATA_DIR "/usr/local/share/kestrum"
#endif
#ifndef KESTRUM_MODULE_FROM_BINARY
#define KESTRUM_MODULE_FROM_BINARY "../lib/kestrum"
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
  const DataSearch search = findDataDirectory(KESTRUM_DATA_DIR);
  if (!search.found) {
    std::string places;
    for (const auto& place : search.tried) places += (places.empty() ? "" : ", ") + place;
    std::cerr << "kestrum: no data set found (looked for da5.dat in " << places << ")\n";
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

// The config file's settings under the command line's; a file that is missing is no news, one
// that is wrong is told, line by line, and the game starts with the defaults. The old program
// had no settings at all; these are the window's and the controls', never the game's.
Options withConfigFile(const std::vector<std::string>& arguments) {
  Options base;
  const std::string directory = configDirectory();
  if (!directory.empty()) {
    const std::string path = directory + "/kestrum.conf";
    std::vector<std::uint8_t> bytes;
    std::error_code unused;
    bool found = std::filesystem::exists(path, unused);
    try {
      if (found) bytes = readWholeFile(path);
    } catch (const FileError& error) {
      found = false;
      std::cerr << "kestrum: cannot read " << path << ": " << error.what()
                << "; the defaults apply\n";
    }
    if (found) {
      const ConfigOutcome outcome = applyConfigText(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, base);
      for (const auto& message : outcome.messages) std::cerr << "kestrum: " << message << "\n";
      if (!outcome.applied) std::cerr << "kestrum: " << path << " not used; the defaults apply\n";
    }
  }
  return parseCommandLine(arguments, base);
}

// The window host from its module: beside the executable in a build, else where the install
// put it.
std::unique_ptr<Host> loadWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory) {
  const auto binary = executableDirectory().value_or(".");
  const std::string name = "kestrum-window.so";
  std::string why;
  for (const auto& path : {binary / name, binary / KESTRUM_MODULE_FROM_BINARY / name}) {
    if (void* entry = moduleSymbol(path, windowHostEntry, why)) {
      std::unique_ptr<Host> host;
      reinterpret_cast<WindowHostEntry>(entry)(options, std::move(script), std::move(dump),
                                               startDirectory, host);
      return host;
    }
  }
  throw std::runtime_error("cannot load the window (" + why + "); --headless runs without it");
}

int runGame(Host& host) {
  Runtime runtime(host);
  return runProgram(runtime, [&] {
    Game game(runtime);
    game.run();
  });
}

}  // namespace

int launch(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Options options = parseCommandLine(arguments);
    if (options.printConfig) {
      std::cout << defaultConfigText();
      return 0;
    }
    // The config file holds the window's and the controls' settings: a headless run has none.
    if (!options.headless && !options.help && !options.version) {
      options = withConfigFile(arguments);
    }
    if (options.help) {
      std::cout << usageText();
      return 0;
    }
    if (options.version) {
      std::cout << "kestrum " << KESTRUM_VERSION << "\n";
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
    auto host = loadWindowHost(options, std::move(script), writeScreenPng, startDirectory);
    return runGame(*host);
  } catch (const UsageError& error) {
    std::cerr << "kestrum: " << error.what() << "\nTry 'kestrum --help' for more information.\n";
    return usageFailure;
  } catch (const std::exception& error) {
    std::cerr << "kestrum: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace kestrum
