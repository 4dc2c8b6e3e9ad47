// A key script read from its file, or the reason it cannot be used.
#pragma once

#include <string>
#include <vector>

#include "app/scripted_keys.h"

namespace kestrum {

// Throws UsageError naming the file and the reason. A regular file is read through once, so
// that a wrong line is found before the run, and then again as the run uses it; anything else
// (a pipe) is read whole.
ScriptedKeys readKeyScriptFile(const std::string& path);

}  // namespace kestrum
