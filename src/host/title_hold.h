// Whether a host holds the first picture as its title until a key.
#pragma once

#include "app/script_options.h"

namespace kestrum {

// A script drives or observes the run poll by poll: nobody is there to press a key.
inline bool scriptDriven(bool keysFromFile, const ScriptOptions& script) {
  return keysFromFile || !script.dumpsAt.empty() || script.stopAfter;
}

// Asked for, and no script drives the run: a title that waits for a key would hold such a run
// for ever.
inline bool titleHolds(bool wanted, bool keysFromFile, const ScriptOptions& script) {
  return wanted && !scriptDriven(keysFromFile, script);
}

}  // namespace kestrum
