// Ending the program: the report, the console's key wait and giving the display back.
#include "runtime/program_end.h"

#include "runtime/text_output.h"

namespace kestrum {
namespace {

constexpr std::string_view moduleName = "KESTRUM ";  // the name in its 8-character field
constexpr std::string_view hitAnyKey = "Hit any key to return to system";

// The old run-time counted 200 x 1000 empty steps before the question; at a window's pause
// step of 60 microseconds that would be 12 seconds, so the pause here is half a second.
constexpr std::uint32_t hitAnyKeyPauseSteps = 8333;

void writeToConsole(Runtime& runtime, std::string_view text) {
  runtime.host().writeConsole(text);
  if (runtime.host().outputIsConsole() && runtime.screen().mode == DisplayMode::graphics) {
    writeConsoleText(runtime.screen(), text);
  }
}

}  // namespace

std::string reportLine(const RunTimeError& error) {
  std::string line = "\r\n";
  line += messageText(error.code());
  line += " in ";
  line += "module ";
  line += moduleName;
  line += " at address ";
  line += error.site().text();
  line += "\r\n";
  return line;
}

void reportRunTimeError(Runtime& runtime, const RunTimeError& error) {
  writeToConsole(runtime, reportLine(error));
  if (!runtime.host().consoleAttached()) return;
  writeToConsole(runtime, "\r\n");
  writeToConsole(runtime, hitAnyKey);
  runtime.pause(hitAnyKeyPauseSteps);
  runtime.keyboard().clear();
  runtime.host().waitForKey(runtime.screen(), runtime.keyboard());
  writeToConsole(runtime, "\r\n");
}

int runProgram(Runtime& runtime, const std::function<void()>& body) {
  try {
    try {
      body();
    } catch (const RunTimeError& error) {
      runtime.failed(error);
      runtime.host().runTimeError(error);
      reportRunTimeError(runtime, error);
    }
  } catch (const ProgramEnd&) {
    // The normal end, or the host stopped the run (also during the report's key wait).
  }
  runtime.host().endOfProgram(runtime.screen());
  return 0;
}

}  // namespace kestrum
