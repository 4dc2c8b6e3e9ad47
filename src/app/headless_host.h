// The host with no window and no real time, driven by a key script.
#pragma once

#include "app/scripted_run.h"
#include "runtime/host.h"

namespace kestrum {

class HeadlessHost final : public Host {
 public:
  // Far more than any stretch of a game without keys: a missile crosses in about 300 polls.
  static constexpr std::uint64_t idlePollLimit = 100000;

  HeadlessHost(ScriptOptions options, ScreenDumper dump)
      : script_(std::move(options), std::move(dump)) {}

  void clearTextScreen() override {}
  bool openGraphicsDisplay() override { return true; }
  // Ends the run when the game has polled idlePollLimit times in a row with no key to take and
  // the script is used up, or its next key still more than idlePollLimit polls away: with no
  // one to type, it would wait for ever, or spin a core for as long.
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override;
  void afterPoll(std::uint64_t poll, const KeyText& taken) override;
  void pause(std::uint32_t, const Screen&, KeyboardQueue&) override {}
  void paletteChanged(const Screen&, KeyboardQueue&) override {}
  bool consoleAttached() const override { return false; }
  void writeConsole(std::string_view text) override;
  void waitForKey(const Screen&, KeyboardQueue&) override {}
  void endOfProgram(const Screen& screen) override { script_.atEnd(screen); }

 private:
  ScriptedRun script_;
  std::uint64_t idlePolls_ = 0;
};

}  // namespace kestrum
