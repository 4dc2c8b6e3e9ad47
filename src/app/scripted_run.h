// What every host does with a key script, the screen dumps, the poll limit and the recording.
#pragma once

#include <cstdint>
#include <functional>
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
  // Throws std::runtime_error when the recording cannot be written.
  ScriptedRun(ScriptOptions options, ScreenDumper dump);
  // Dumps the screen if asked, stops the run past the limit, then feeds the script's keys.
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys);
  void afterPoll(std::uint64_t poll, const KeyText& taken);
  // The last dump, and the recording put in place. Throws when either cannot be written.
  void atEnd(const Screen& screen);
  // Whether every key of the script has been put in the queue.
  bool scriptUsedUp() const { return nextKey_ == options_.keys.size(); }
  bool hasKeys() const { return !options_.keys.empty(); }
  // The poll of the script's next key; none when it is used up.
  std::optional<std::uint64_t> nextKeyPoll() const {
    if (scriptUsedUp()) return std::nullopt;
    return options_.keys[nextKey_].poll;
  }
  bool stopChosen() const { return options_.stopAfter.has_value(); }

 private:
  void record(std::string_view text);

  ScriptOptions options_;
  ScreenDumper dump_;
  std::size_t nextKey_ = 0;
  std::optional<OutputFile> record_;
};

}  // namespace kestrum
