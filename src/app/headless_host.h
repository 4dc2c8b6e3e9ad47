// The host with no window and no real time, driven by a key script.
#pragma once

#include <optional>
#include <string>

#include "app/scripted_run.h"
#include "os/stop_signals.h"
#include "runtime/host.h"

namespace kestrum {

class HeadlessHost final : public Host {
 public:
  // Far more than any stretch of a game without keys: a missile crosses in about 300 polls.
  static constexpr std::uint64_t idlePollLimit = 100000;

  HeadlessHost(ScriptOptions options, ScreenDumper dump);

  void clearTextScreen() override {}
  bool openGraphicsDisplay() override { return true; }
  // Ends the run when the game has polled idlePollLimit times in a row with no key to take and
  // the script is used up, or its next key still more than idlePollLimit polls away: with no
  // one to type, it would wait for ever, or spin a core for as long.
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override;
  void afterPoll(std::uint64_t poll, const KeyText& taken) override;
  void pause(std::uint32_t, const Screen&, KeyboardQueue&) override {}
  void beforeScreenClear(const Screen&, KeyboardQueue&) override { script_.beforeScreenClear(); }
  void paletteChanged(const Screen&, KeyboardQueue&) override {}
  bool consoleAttached() const override { return false; }
  void writeConsole(std::string_view text) override;
  void waitForKey(const Screen&, KeyboardQueue&) override {}
  void endOfProgram(const Screen& screen) override {
    script_.atEnd(screen, signals_ && StopSignals::requested());
  }

 private:
  std::string speaker_;
  std::string waitHint_;
  ScriptedRun script_;
  std::uint64_t idlePolls_ = 0;
  // Only while a clip is made: a stop request then ends the run at the next poll, so that the
  // clip's temporary file is removed. Without, a signal ends the run at once, as it always did.
  std::optional<StopSignals> signals_;
};

}  // namespace kestrum
