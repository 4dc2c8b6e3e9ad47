// The game played from a key script, in this process, as a clip.
#pragma once

#include <optional>
#include <string>

namespace kestrum {

struct ClipRun {
  std::optional<std::string> dataDirectory;  // the current directory when none
  bool force = false;                        // replace a read-only OUT, or one with other links
};

// Plays the key script (or a recording) on the data set and writes the run's clip to `out`,
// as `kestrum --headless --keys KEYS --clip OUT` does. The game's own text (a run-time error's
// report) goes to standard output. Throws for a script, a data set or an output it cannot use.
void makeClip(const std::string& keysFile, const std::string& out, const ClipRun& run);

}  // namespace kestrum
