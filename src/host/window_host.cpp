// Placeholder until the window lands: a host that has no display.
#include "host/window_host.h"

#include <iostream>

namespace kestrum {
namespace {

class NoWindowHost final : public Host {
 public:
  explicit NoWindowHost(ScriptOptions script) : script_(std::move(script)) {}
  void clearTextScreen() override {}
  // The result carries no reason, so the explanation is written to standard error here before
  // returning false.
  bool openGraphicsDisplay() override {
    std::cerr << "kestrum: this build has no window yet; --headless runs without a display\n";
    return false;
  }
  void beforePoll(std::uint64_t poll, const Screen& s, KeyboardQueue& k) override {
    script_.beforePoll(poll, s, k);
  }
  void afterPoll(std::uint64_t poll, const KeyText& t) override { script_.afterPoll(poll, t); }
  // Returns at once whatever the duration, leaving the keyboard queue untouched.
  void pause(std::uint32_t, const Screen&, KeyboardQueue&) override {}
  void paletteChanged(const Screen&, KeyboardQueue&) override {}
  bool consoleAttached() const override { return false; }
  // Flushed at each call, so text reaches a pipe or file without waiting for the buffer to fill.
  void writeConsole(std::string_view text) override { std::cout << text << std::flush; }
  // Returns with no key queued, so a return does not mean that one was pressed.
  void waitForKey(const Screen&, KeyboardQueue&) override {}
  void endOfProgram(const Screen& screen) override { script_.atEnd(screen); }

 private:
  ScriptedRun script_;
};

}  // namespace

// Only the script is used, moved on into the host; the options and start directory are ignored.
std::unique_ptr<Host> makeWindowHost(const Options&, ScriptOptions script, const std::string&) {
  return std::make_unique<NoWindowHost>(std::move(script));
}

}  // namespace kestrum
