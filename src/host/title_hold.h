// Whether a host holds the first picture as its title until a key.
#pragma once

#include "app/script_options.h"

namespace kestrum {

// Asked for, and no script drives or observes the run poll by poll: a title that waits for a
// key would hold such a run for ever.
inline bool titleHolds(bool wanted, bool keysFromFile, const ScriptOptions& script) {
  return wanted && !keysFromFile && script.dumpsAt.empty() && !script.stopAfter;
}

}  // namespace kestrum
