// The host that shows the game in a desktop window.
#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/scripted_run.h"
#include "runtime/host.h"

namespace kestrum {

// `startDirectory` is where screenshots are saved; empty when it is gone, and then none is.
std::unique_ptr<Host> makeWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory);

// The window host is also built as a module of its own, which the executable loads only when
// a window is to open: a headless run then maps neither SDL nor the libraries it brings. The
// module's one entry point, by this name, sets `host` to makeWindowHost's result.
inline constexpr const char* windowHostEntry = "kestrumMakeWindowHost";
using WindowHostEntry = void (*)(const Options& options, ScriptOptions script, ScreenDumper dump,
                                 const std::string& startDirectory, std::unique_ptr<Host>& host);

// The module's other entry, by this name: a message in a box of its own, before any window
// opens (error_box.h's showDesktopMessage); false when there is no display for it.
inline constexpr const char* messageBoxEntry = "kestrumShowDesktopMessage";
using MessageBoxEntry = bool (*)(const std::string& title, const std::string& text);

}  // namespace kestrum
