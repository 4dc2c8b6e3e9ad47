// What every host does with a key script, the screen dumps, the poll limit and the recording.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/script_options.h"
#include "os/c_file.h"
#include "runtime/keyboard_queue.h"
#include "runtime/screen.h"

namespace kestrum {

// Saves the screen as it looks into a file; the hosts are given the PNG writer.
using ScreenDumper = std::function<void(const std::string& path, const Screen& screen)>;

class ScriptedRun {
 public:
  ScriptedRun(ScriptOptions options, ScreenDumper dump);
  // Dumps the screen if asked, stops the run past the limit, then feeds the script's keys.
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys);
  void afterPoll(std::uint64_t poll, const KeyText& taken);
  void atEnd(const Screen& screen);

 private:
  ScriptOptions options_;
  ScreenDumper dump_;
  std::size_t nextKey_ = 0;
  CFile record_;
};

}  // namespace kestrum
