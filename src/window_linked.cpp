// On Windows the window is linked into kestrum.exe: the programs there load SDL2.dll at start
// anyway, and one executable with the C++ run-time linked in statically passes no C++ objects
// across a DLL boundary.
#include "window/window_host.h"
#include "window_opening.h"

namespace kestrum {

std::unique_ptr<Host> openWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory) {
  return makeWindowHost(options, std::move(script), std::move(dump), startDirectory);
}

// Windows shows a failure in its own box when the program has no console (os/program_start.h).
bool showDesktopBox(const std::string&, const std::string&) {
  return false;
}

}  // namespace kestrum
