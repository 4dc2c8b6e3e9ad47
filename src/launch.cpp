// Picks the host, runs the game on it, and turns outside failures into messages.
#include "launch.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/config_file.h"
#include "app/config_file_reader.h"
#include "app/failure_help.h"
#include "app/headless_host.h"
#include "app/key_script_file.h"
#include "app/protected_output.h"
#include "app/quoted.h"
#include "app/version_text.h"
#include "clip_making.h"
#include "game/game.h"
#include "host/title_hold.h"
#include "os/data_directory.h"
#include "os/native_path.h"
#include "os/output_file.h"
#include "os/program_start.h"
#include "os/standard_streams.h"
#include "os/start_directory.h"
#include "os/stop_signals.h"
#include "os/terminal.h"
#include "os/user_directories.h"
#include "os/whole_file.h"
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

HelpPlaces helpPlaces() {
  return {dataSearchInWords(), configFileInWords(), stateFileInWords()};
}

// A data directory that cannot be entered: a usage error, whose box says what to do.
class DataDirectoryError : public UsageError {
 public:
  using UsageError::UsageError;
};

void enter(const std::string& directory) {
  std::string why;
  if (!enterDirectory(directory, why)) {
    throw DataDirectoryError("cannot use data directory " + kestrum::inQuotes(directory) + ": " +
                             why);
  }
}

// The old program read its files from the current directory alone. The search can find a whole
// other data set while the current directory holds some of the player's own files (all but
// da5.dat): then it always says which one is played, as the player would otherwise never know.
// Any other data set than the current directory's is named to a player at a terminal and with
// --stats; a launcher's or a script's every start stays quiet.
void noteOtherDataSet(const std::string& directory, bool stats) {
  const std::optional<std::string> here = currentDirectory();
  std::error_code ignored;
  if (here && std::filesystem::equivalent(nativePath(*here), nativePath(directory), ignored)) {
    return;
  }
  if (here) {
    for (const char* name : {"da1.dat", "da2.dat", "da3.dat", "da4.dat", "da6.dat"}) {
      if (std::filesystem::exists(nativePath(*here) / name, ignored)) {
        std::cerr << "kestrum: the current directory has " << name
                  << " but no da5.dat; playing the data set in "
                  << kestrum::inQuotes(directory, 200) << "\n";
        return;
      }
    }
  }
  if (stats || consoleIsTerminal()) {
    std::cerr << "kestrum: playing the data set in " << kestrum::inQuotes(directory, 200) << "\n";
  }
}

// What the error box says of the data set entered, should the run fail: which of its files are
// missing, and where it is.
std::string dataSetHelpHere(const std::string& given) {
  const std::string directory = currentDirectory().value_or(given);
  std::vector<std::string> missing;
  std::error_code ignored;
  for (const char* name : dataFileNames) {
    if (!std::filesystem::exists(nativePath(directory) / name, ignored)) missing.emplace_back(name);
  }
  return dataSetHelp(directory, missing);
}

// Enters the data directory; returns the words for the error box on it, and sets `place` to
// it when a data set was found.
std::string enterDataDirectory(const Options& options, std::string& place) {
  if (options.dataDirectory) {
    enter(*options.dataDirectory);
    place = currentDirectory().value_or(*options.dataDirectory);
    return dataSetHelpHere(*options.dataDirectory);
  }
  const DataSearch search = findDataDirectory(
      {{KESTRUM_BUILD_DATA_FROM_EXECUTABLE, KESTRUM_DATA_FROM_EXECUTABLE}, KESTRUM_DATA_DIR});
  if (!search.found) {
    showFailure("kestrum: no data set found (looked for da5.dat in " +
                placesInOneLine(search.tried) + ")\n");
    enter(search.directory);
    return noDataSetHelp(search.tried);
  }
  noteOtherDataSet(search.directory, options.stats);
  enter(search.directory);
  place = currentDirectory().value_or(search.directory);
  return dataSetHelpHere(search.directory);
}

// Paths given on the command line are taken from where the program was started. When that
// directory cannot be named (it was removed), a relative name would land in the data directory
// instead, so it is refused.
void takeFrom(const std::optional<std::string>& startDirectory, ScriptOptions& script) {
  auto from = [&](std::string& path) {
    if (isAbsolutePath(path)) return;
    if (!startDirectory) {
      throw std::runtime_error("the directory kestrum was started in is gone, so " +
                               kestrum::inQuotes(path) + " names no place; give an absolute name");
    }
    path = pathFrom(*startDirectory, path);
  };
  for (auto& [poll, paths] : script.dumpsAt) {
    for (auto& path : paths) from(path);
  }
  if (script.dumpEnd) from(*script.dumpEnd);
  if (script.recordFile) from(*script.recordFile);
  if (script.clip.file) from(*script.clip.file);
}

// The data files and the key script are read by the run: no output may take their place.
std::vector<std::string> filesRead(const std::optional<std::string>& keysFile) {
  const std::string directory = currentDirectory().value_or(".");
  std::vector<std::string> files;
  for (const char* name : {"da1.dat", "da2.dat", "da3.dat", "da4.dat", "da5.dat", "da6.dat"}) {
    files.push_back(pathFrom(directory, name));
  }
  if (keysFile) files.push_back(*keysFile);
  return files;
}

// The program's own files, which no output may replace: the config file and the remembered
// window's (which a window run rewrites at its end).
std::vector<std::pair<std::string, std::string>> ownFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  if (const std::string config = configDirectory(); !config.empty()) {
    files.emplace_back(utf8Name(nativePath(config) / "kestrum.conf"), "kestrum's own config file");
  }
  if (const std::string state = stateDirectory(); !state.empty()) {
    files.emplace_back(utf8Name(nativePath(state) / "window"),
                       "the file kestrum remembers its window in");
  }
  return files;
}

// Every output is checked before the run starts, so that a clash is told at once and not when
// the dump falls due, after the whole run: no two outputs the same, none an input, none one of
// the program's own files.
void checkOutputs(const ScriptOptions& script) {
  std::vector<std::pair<std::string, std::string>> outputs;  // the name, and its option
  for (const auto& [poll, paths] : script.dumpsAt) {
    for (const auto& path : paths) outputs.emplace_back(path, "--dump-at");
  }
  if (script.dumpEnd) outputs.emplace_back(*script.dumpEnd, "--dump-end");
  if (script.recordFile) outputs.emplace_back(*script.recordFile, "--record");
  if (script.clip.file) outputs.emplace_back(*script.clip.file, "--clip");
  const auto own = ownFiles();
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const auto& [path, option] = outputs[i];
    auto refuse = [&](const std::string& why) {
      std::string message = "cannot write " + kestrum::inQuotes(path);
      message.append(" (").append(option).append("): ").append(why);
      throw std::runtime_error(message);
    };
    // A name the system cannot even look at is told with the name and its option.
    auto onto = [&](const std::string& file) {
      try {
        return writesOnto(path, file);
      } catch (const FileError& error) {
        refuse(error.what());
        return false;
      }
    };
    for (const auto& input : script.outputRules.inputs) {
      if (onto(input)) refuse("it is also a file that this run reads");
    }
    for (const auto& [file, what] : own) {
      if (onto(file)) refuse("it is " + what);
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (onto(outputs[j].first)) {
        refuse("the " + outputs[j].second + " output is written there too");
      }
    }
  }
}

ScreenDumper pngDumper(const OutputRules& rules) {
  return [rules](const std::string& path, const Screen& screen) {
    try {
      writeIndexedPng(path, screenImage(screen), rules);
    } catch (const ProtectedFileError& error) {
      throw std::runtime_error(protectedOutputMessage(path, error));
    }
  };
}

// Standard output is checked once at the end, as everything written to it may sit in a buffer.
int finish(int status) {
  std::string why;
  if (closeStandardOutput(why)) return status;
  std::cerr << "kestrum: write error" << (why.empty() ? "" : ": " + why) << "\n";
  return status == 0 ? 1 : status;
}

// Started from the desktop for a window: nobody reads standard error, so what goes wrong is also
// shown in a box. A headless or scripted run is another program's, which nobody would close a box
// for; without options to go by (they were wrong), only --headless says so.
bool boxWanted(const Options* options, const std::vector<std::string>& arguments) {
  if (!noTerminalAtAll()) return false;
  if (options == nullptr) {
    return std::find(arguments.begin(), arguments.end(), "--headless") == arguments.end();
  }
  return !options->headless && !scriptDriven(options->keysFile.has_value(), options->script);
}

// Written to standard error as always, and then in a box when nobody reads that. A stop request
// that closes the box ends the program.
void tell(const std::string& message, const std::string& boxTitle, const std::string& boxText,
          bool inBox) {
  showFailure(message);
  if (!inBox) return;
  showDesktopBox(boxTitle, boxText);
  StopSignals::endAsRequested();
}

// At most this many of the config file's messages are shown, then how many more there are: a
// file of half a million bad lines would otherwise flood the terminal.
constexpr std::size_t mostConfigMessages = 10;

// The config file's settings under the command line's; a file that is missing is no news, one
// that cannot be read is told and the defaults apply, and each bad line is told and left out
// while the others apply. The old program had no settings at all; these are the window's and
// the controls', never the game's.
Options withConfigFile(const std::vector<std::string>& arguments, bool inBox) {
  Options base;
  const std::string note = userDirectoriesNote();
  if (!note.empty()) std::cerr << "kestrum: " << note << "\n";
  const std::string directory = configDirectory();
  if (!directory.empty()) {
    // Joined with the system's own separator, as messages show the name.
    const std::string path = utf8Name(nativePath(directory) / "kestrum.conf");
    const ConfigFileRead read = readConfigFile(path);
    const std::string title = "Kestrum: settings";
    if (!read.problem.empty()) {
      const std::string problem =
          "cannot read " + kestrum::inQuotes(path, 200) + ": " + read.problem;
      tell("kestrum: " + problem + "; the defaults apply\n", title,
           "kestrum " + problem + ".\n\nThe game starts with the default settings.", inBox);
    } else if (read.found) {
      const ConfigOutcome outcome = applyConfigText(read.text, path, base);
      if (!outcome.everyLineUsed()) {
        std::string message;  // for standard error
        std::string lines;    // for the box
        auto add = [&](const std::string& line) {
          message += "kestrum: " + line + "\n";
          lines += line + "\n";
        };
        const std::size_t shown = std::min(outcome.messages.size(), mostConfigMessages);
        for (std::size_t i = 0; i < shown; ++i) add(outcome.messages[i]);
        if (outcome.messages.size() > shown) {
          // Streamed: a short literal appended to a string is stored as immediates, whose
          // bytes (" mor", "e") the package's spelling check reads as a misspelt word.
          std::ostringstream rest;
          rest << "... and " << outcome.messages.size() - shown << " more";
          add(rest.str());
        }
        message +=
            "kestrum: those lines of " + printable(path, 200) + " are left out; the others apply\n";
        tell(message, title,
             "kestrum left out these lines of its settings file:\n\n" + lines +
                 "\nThe game starts with the file's other lines. kestrum --print-config\n"
                 "in a terminal writes a settings file with every key explained.",
             inBox);
      }
    }
  }
  return parseCommandLine(arguments, base);
}

int runGame(Host& host, const std::string& dataSetPlace) {
  Runtime runtime(host);
  const int status = runProgram(runtime, [&] {
    Game game(runtime);
    game.run();
  });
  // On a terminal, a line after the game's report names the data file it failed on and what to
  // do; the report stays as the old game wrote it.
  if (const auto& failure = runtime.failure(); failure && outputIsTerminal()) {
    if (const auto line = dataFileLine(dataSetPlace, failure->file(), failure->code())) {
      std::cerr << "kestrum: " << *line << "\n";
    }
  }
  return status;
}

int launchRun(const std::vector<std::string>& arguments) {
  std::optional<Options> parsed;  // for how to tell a failure: set once the options are known
  try {
    Options options = parseCommandLine(arguments);
    if (options.printConfig) {
      std::cout << defaultConfigText(helpPlaces());
      return 0;
    }
    // The config file holds the window's and the controls' settings: a headless run has none.
    if (!options.headless && !options.help && !options.version) {
      options = withConfigFile(arguments, boxWanted(&options, arguments));
    }
    parsed = options;
    if (options.help) {
      std::cout << usageText(helpPlaces());
      return 0;
    }
    if (options.version) {
      std::cout << versionText("kestrum", KESTRUM_VERSION);
      return 0;
    }
    // The script is the run's from here on: `options` keeps an empty one, not a moved-from one,
    // as it goes on to the window host.
    ScriptOptions script = std::exchange(options.script, ScriptOptions{});
    // A clip has the window's shape unless told; a headless run's has the screen's own pixels.
    script.clip.options.fourByThree =
        options.clipFourByThree.value_or(!options.headless && !options.noAspect);
    if (options.keysFile) {
      try {
        script.keys = readKeyScriptFile(*options.keysFile);
      } catch (const std::bad_alloc&) {
        // An unusable script is a usage error, whatever made it so (a low `ulimit -v`).
        throw UsageError("cannot read the key script " + kestrum::inQuotes(*options.keysFile) +
                         ": not enough memory for it");
      }
    }
    const std::optional<std::string> startDirectory = currentDirectory();
    takeFrom(startDirectory, script);
    std::optional<std::string> keysFile = options.keysFile;
    if (keysFile && startDirectory) keysFile = pathFrom(*startDirectory, *keysFile);
    options.failureHelp = enterDataDirectory(options, options.dataSetPlace);
    script.outputRules.inputs = filesRead(keysFile);
    checkOutputs(script);
    // Also when the name only comes to be one of them during the run.
    for (const auto& [file, what] : ownFiles()) script.outputRules.inputs.push_back(file);
    // The dumps replace their files whole; the recording is written as keys are taken.
    const ScreenDumper dump = pngDumper(script.outputRules);
    script.clip.start = clipStarter();

    if (options.headless) {
      HeadlessHost host(std::move(script), dump);
      return runGame(host, options.dataSetPlace);
    }
    // Empty when the start directory is gone: "." would be the data directory by now.
    auto host = openWindowHost(options, std::move(script), dump, startDirectory.value_or(""));
    return runGame(*host, options.dataSetPlace);
  } catch (const UsageError& error) {
    const bool data = dynamic_cast<const DataDirectoryError*>(&error) != nullptr;
    tell("kestrum: " + std::string(error.what()) + "\nTry 'kestrum --help' for more information.\n",
         "Kestrum: cannot start",
         "kestrum cannot start:\n" + std::string(error.what()) + "\n\n" +
             (data ? dataSetRemedy()
                   : "The options come from what started it (a launcher's command, say);\n"
                     "kestrum --help in a terminal lists them."),
         boxWanted(parsed ? &*parsed : nullptr, arguments));
    return usageFailure;
  } catch (const std::exception& error) {
    tell("kestrum: " + std::string(error.what()) + "\n", "Kestrum: error",
         "kestrum cannot go on:\n" + std::string(error.what()),
         boxWanted(parsed ? &*parsed : nullptr, arguments));
    return 1;
  }
}

}  // namespace

int launch(const std::vector<std::string>& arguments) {
  reopenClosedStandardStreams();
  const int status = finish(launchRun(
      arguments.empty() ? arguments : std::vector(arguments.begin() + 1, arguments.end())));
  // A game ended by Ctrl+C or SIGTERM has cleaned up by now (its window, its dumps, the
  // terminal); it then ends by that signal, so that a loop of games in a shell stops too.
  StopSignals::endAsRequested();
  return status;
}

}  // namespace kestrum
