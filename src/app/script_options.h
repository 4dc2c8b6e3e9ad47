// What a key script run is asked to do: keys to type, screens to dump, where to stop, what to
// record and clip.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/clip_recorder.h"
#include "app/scripted_keys.h"
#include "os/output_file.h"

namespace kestrum {

struct ScriptOptions {
  ScriptedKeys keys;
  std::map<std::uint64_t, std::vector<std::string>> dumpsAt;  // poll -> files
  std::optional<std::string> dumpEnd;
  std::optional<std::uint64_t> stopAfter;
  std::optional<std::string> recordFile;
  ClipRequest clip;
  // What the dumps and the recording may not overwrite: the data files and the key script.
  OutputRules outputRules;
  // Who speaks in the run's own messages, and what its user can do about a run that waits for
  // a key no one types: the game's by default; a tool that runs the game says its own.
  std::string speaker = "kestrum";
  std::string waitHint = "--stop-after N chooses the end";
};

}  // namespace kestrum
