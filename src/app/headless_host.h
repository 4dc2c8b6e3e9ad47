// The host with no window and no real time, driven by a key script.
#pragma once

#include "app/scripted_run.h"
#include "runtime/host.h"

namespace kestrum {

class HeadlessHost final : public Host {
 public:
  HeadlessHost(ScriptOptions options, ScreenDumper dump)
      : script_(std::move(options), std::move(dump)) {}

  void clearTextScreen() override {}
  bool openGraphicsDisplay() override { return true; }
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override {
    script_.beforePoll(poll, screen, keys);
  }
  void afterPoll(std::uint64_t poll, const KeyText& taken) override {
    script_.afterPoll(poll, taken);
  }
  void pause(std::uint32_t, const Screen&, KeyboardQueue&) override {}
  void paletteChanged(const Screen&, KeyboardQueue&) override {}
  bool consoleAttached() const override { return false; }
  void writeConsole(std::string_view text) override;
  void waitForKey(const Screen&, KeyboardQueue&) override {}
  void endOfProgram(const Screen& screen) override { script_.atEnd(screen); }

 private:
  ScriptedRun script_;
};

}  // namespace kestrum
