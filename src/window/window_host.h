// The host that shows the game in a desktop window.
#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/scripted_run.h"
#include "runtime/host.h"

namespace kestrum {

// `startDirectory` is where screenshots are saved.
std::unique_ptr<Host> makeWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory);

}  // namespace kestrum
