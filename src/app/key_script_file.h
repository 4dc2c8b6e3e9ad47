// A key script read from its file, or the reason it cannot be used.
#pragma once

#include <string>
#include <vector>

#include "app/key_script.h"

namespace kestrum {

// Throws UsageError naming the file and the reason.
std::vector<ScriptedKey> readKeyScriptFile(const std::string& path);

}  // namespace kestrum
