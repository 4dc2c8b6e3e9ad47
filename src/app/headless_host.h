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
  HeadlessHost(ScriptOptions options, ScreenDumper dump);

  void clearTextScreen() override {}
  bool openGraphicsDisplay() override { return true; }
  // Ends the run when the game has waited too long for a key (ScriptedRun::idleStop).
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
  ScriptedRun script_;
  // Only while a clip is made: a stop request then ends the run at the next poll, so that the
  // clip's temporary file is removed. Without, a signal ends the run at once, as it always did.
  std::optional<StopSignals> signals_;
};

}  // namespace kestrum
