// kestrum-pic: the picture tool's entry; picks the command and reports failures.
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <new>

#include "app/quoted.h"
#include "app/version_text.h"
#include "data_files/tool_error.h"
#include "os/program_start.h"
#include "os/standard_streams.h"
#include "picture_tool/commands.h"
#include "picture_tool/usage.h"

#ifndef KESTRUM_VERSION
#define KESTRUM_VERSION "unknown"
#endif

namespace {

// Exit status for everything that goes wrong once the command line is usable, including lack of
// memory and a failed write to standard output.
constexpr int inputFailure = 1;
constexpr int usageFailure = 2;

using Command = std::function<void(const kestrum::Arguments&)>;

// Two-word commands are keyed with a single space between the words, exactly as dispatch joins
// them; a key spelled otherwise would never be found.
const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table{
      {"to-png", kestrum::pictureToPng},
      {"from-png", kestrum::pictureFromPng},
      {"palette to-gpl", kestrum::paletteToGpl},
      {"palette from-gpl", kestrum::paletteFromGpl},
      {"palette from-png", kestrum::paletteFromPng},
      {"info", kestrum::describeFile},
      {"clip", kestrum::clipOfKeys},
  };
  return table;
}

// --help among a command's options, before any "--".
bool asksForHelp(const kestrum::Arguments& arguments) {
  // Without a "--" this is the end of the list, so all of it is searched; in "-- --help" the
  // search stops before --help, which stays an ordinary argument.
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  return std::find(arguments.begin(), end, "--help") != end;
}

int dispatch(const kestrum::Arguments& arguments) {
  using kestrum::CommandLineError;
  if (arguments.empty()) throw CommandLineError("no command given");
  if (arguments.front() == "--help") {
    std::cout << kestrum::pictureToolUsage();
    return 0;
  }
  if (arguments.front() == "--version") {
    std::cout << kestrum::versionText("kestrum-pic", KESTRUM_VERSION);
    return 0;
  }
  std::string name = arguments.front();
  std::size_t taken = 1;
  if (name == "palette") {
    // Checked before arguments[1] is read below, which would be out of range for a bare "palette".
    if (arguments.size() == 1) {
      std::cerr << "kestrum-pic: palette wants one of its commands\n"
                << kestrum::commandUsage("palette");
      return usageFailure;
    }
    if (arguments[1] == "--help") {
      std::cout << kestrum::commandUsage("palette");
      return 0;
    }
    name += " " + arguments[1];
    // For "palette to-gpl a b" the name becomes "palette to-gpl", two words are taken and the
    // command receives only a and b.
    taken = 2;
  }
  const auto command = commands().find(name);
  if (command == commands().end()) {
    // The second argument steers the hint run prints: "palette foo" points at "kestrum-pic palette
    // --help", plain "foo" at "kestrum-pic --help".
    throw CommandLineError("unknown command " + kestrum::inQuotes(name),
                           name.starts_with("palette ") ? "palette" : "");
  }
  const kestrum::Arguments rest(arguments.begin() + static_cast<long>(taken), arguments.end());
  // Asked before the command runs, so help is shown even when the other arguments are unusable.
  if (asksForHelp(rest)) {
    std::cout << kestrum::commandUsage(name);
    return 0;
  }
  command->second(rest);
  return 0;
}

// The handlers go from specific to general: CommandLineError and bad_alloc both derive from
// std::exception, so placed after it they would lose their own message or status.
int run(const kestrum::Arguments& arguments) {
  try {
    return dispatch(arguments);
  } catch (const kestrum::CommandLineError& error) {
    const std::string help = error.command().empty() ? "kestrum-pic --help"
                                                     : "kestrum-pic " + error.command() + " --help";
    std::cerr << "kestrum-pic: " << error.what() << "\nTry '" << help
              << "' for more information.\n";
    return usageFailure;
  } catch (const std::bad_alloc&) {
    // Said in words: "std::bad_alloc" tells a user nothing (a low `ulimit -v`, a huge input).
    std::cerr << "kestrum-pic: not enough memory for this\n";
    return inputFailure;
  } catch (const std::exception& error) {
    std::cerr << "kestrum-pic: " << error.what() << "\n";
    return inputFailure;
  }
}

// Standard output is checked once at the end, as what is written to it may sit in a buffer.
int finish(int status) {
  std::string why;
  if (kestrum::closeStandardOutput(why)) return status;
  std::cerr << "kestrum-pic: write error" << (why.empty() ? "" : ": " + why) << "\n";
  // A failed write turns success into 1, but an earlier failure keeps its status, so 2 stays 2.
  return status == 0 ? inputFailure : status;
}

}  // namespace

int main(int argc, char** argv) {
  const auto given = kestrum::startProgram(argc, argv);
  kestrum::reopenClosedStandardStreams();
  // The first element is dropped before dispatch; an empty list has none to skip, and begin() + 1
  // would then pass its end.
  return finish(run({given.empty() ? given.end() : given.begin() + 1, given.end()}));
}
