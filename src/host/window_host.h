// The host that shows the game in a desktop window.
#pragma once

#include <memory>
#include <string>

#include "host/command_line.h"
#include "host/headless_host.h"
#include "runtime/host.h"

namespace kestrum {

// `startDirectory` is where screenshots are saved.
std::unique_ptr<Host> makeWindowHost(const Options& options, ScriptOptions script,
                                     const std::string& startDirectory);

}  // namespace kestrum
