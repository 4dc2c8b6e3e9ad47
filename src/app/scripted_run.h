// What every host does with a key script, the screen dumps, the poll limit, the recording and
// the clip.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/script_options.h"
#include "os/output_file.h"
#include "runtime/keyboard_queue.h"
#include "runtime/screen.h"

namespace kestrum {

// Saves the screen as it looks into a file; the hosts are given the PNG writer.
using ScreenDumper = std::function<void(const std::string& path, const Screen& screen)>;

class ScriptedRun {
 public:
  // Throws std::runtime_error when the recording or the clip cannot be written.
  ScriptedRun(ScriptOptions options, ScreenDumper dump);
  // Dumps the screen if asked, stops the run past the limit, then feeds the script's keys.
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys);
  void afterPoll(std::uint64_t poll, const KeyText& taken);
  // The run ends because no key is left to type: the clip holds its last screen only briefly.
  void endForWantOfKeys() { endedForWantOfKeys_ = true; }
  // Far more than any stretch of a game without keys: a missile crosses in about 300 polls.
  static constexpr std::uint64_t idlePollLimit = 100000;
  // When the game has polled idlePollLimit times in a row with no key to take and the script is
  // used up, or its next key still more than idlePollLimit polls away, the run is to end for
  // want of keys before poll `poll`: what to say of it (the run is then so ended). None while it
  // goes on. With no one to type, it would wait for ever, or spin a core for as long.
  std::optional<std::string> idleStop(std::uint64_t poll);
  // The graphics screen is about to be cleared: a clip of the last game begins anew with a game.
  void beforeScreenClear();
  // The last dump, and the recording and the clip put in place. Throws when one cannot be
  // written; a run stopped by a signal keeps its clip as far as it went, and names it.
  void atEnd(const Screen& screen, bool stoppedBySignal = false);
  // Whether every key of the script has been put in the queue.
  bool scriptUsedUp() { return nextKey() == nullptr; }
  bool hasKeys() const { return options_.keys.any(); }
  // The poll of the script's next key; none when it is used up.
  std::optional<std::uint64_t> nextKeyPoll() {
    const ScriptedKey* key = nextKey();
    if (key == nullptr) return std::nullopt;
    return key->poll;
  }
  bool stopChosen() const { return options_.stopAfter.has_value(); }
  bool clipping() const { return clip_ != nullptr; }

 private:
  void record(std::string_view text);
  // The script's next key; a script read as it is used that turns out wrong is a UsageError.
  const ScriptedKey* nextKey();
  void startClip();
  // Runs a step of the clip, naming the clip in what it throws.
  void clipStep(const std::function<void()>& step);

  ScriptOptions options_;
  ScreenDumper dump_;
  std::optional<OutputFile> record_;
  std::string clipFile_;  // empty when no clip is made
  std::unique_ptr<ClipRecorder> clip_;
  std::uint64_t lastPoll_ = 0;
  int graphicsClears_ = 0;
  bool endedForWantOfKeys_ = false;
  std::uint64_t idlePolls_ = 0;  // a game begins with the first, the third and so on
};

}  // namespace kestrum
