// Opening the window host: from a module loaded at run time where the system has them as
// plain shared objects, linked in on Windows (src/CMakeLists.txt picks the file).
#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/scripted_run.h"
#include "runtime/host.h"

namespace kestrum {

std::unique_ptr<Host> openWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory);

// A message in a box on the desktop, for a player with no terminal; false where none is shown
// (no display, no window module, or a system that boxes its failures itself).
bool showDesktopBox(const std::string& title, const std::string& text);

}  // namespace kestrum
