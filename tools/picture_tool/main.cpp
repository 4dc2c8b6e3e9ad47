// kestrum-pic: the picture tool's entry; picks the command and reports failures.
#include <functional>
#include <iostream>
#include <map>

#include "app/quoted.h"
#include "data_files/tool_error.h"
#include "os/standard_streams.h"
#include "picture_tool/commands.h"
#include "picture_tool/usage.h"

namespace {

constexpr int inputFailure = 1;
constexpr int usageFailure = 2;

using Command = std::function<void(const kestrum::Arguments&)>;

const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table{
      {"to-png", kestrum::pictureToPng},
      {"from-png", kestrum::pictureFromPng},
      {"palette to-gpl", kestrum::paletteToGpl},
      {"palette from-gpl", kestrum::paletteFromGpl},
      {"palette from-png", kestrum::paletteFromPng},
      {"info", kestrum::describeFile},
  };
  return table;
}

int run(const kestrum::Arguments& arguments) {
  try {
    if (arguments.empty()) throw kestrum::CommandLineError("no command given");
    if (arguments.front() == "--help") {
      std::cout << kestrum::pictureToolUsage();
      return 0;
    }
    std::string name = arguments.front();
    std::size_t taken = 1;
    if (name == "palette" && arguments.size() > 1) {
      name += " " + arguments[1];
      taken = 2;
    }
    const auto command = commands().find(name);
    if (command == commands().end())
      throw kestrum::CommandLineError("unknown command " + kestrum::quoted(name));
    command->second({arguments.begin() + static_cast<long>(taken), arguments.end()});
    return 0;
  } catch (const kestrum::CommandLineError& error) {
    std::cerr << "kestrum-pic: " << error.what()
              << "\nTry 'kestrum-pic --help' for more information.\n";
    return usageFailure;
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
  return status == 0 ? inputFailure : status;
}

}  // namespace

int main(int argc, char** argv) {
  kestrum::reopenClosedStandardStreams();
  return finish(run({argv + 1, argv + argc}));
}
