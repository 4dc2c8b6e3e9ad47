// A host for the run-time tests: it types keys before chosen polls and writes down every call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "runtime/run_time_error.h"

namespace kestrum::testing {

class FakeHost final : public Host {
 public:
  // What the host can do and what it types.
  bool hasGraphicsDisplay = true;
  bool console = false;
  std::optional<bool> outputConsole;  // standard output alone; as `console` when not given
  std::map<std::uint64_t, std::vector<Key>> typedBeforePoll;  // poll -> keys, in typing order
  std::vector<Key> typedDuringPause;
  bool endRunWhileWaiting = false;  // the window is closed during the key wait

  // What happened, in order.
  std::vector<std::string> events;
  std::vector<std::pair<std::uint64_t, KeyText>> taken;
  std::size_t queueSizeAtWait = 999;
  int endCount = 0;

  void clearTextScreen() override { events.push_back("clear text"); }
  bool openGraphicsDisplay() override {
    events.push_back("open display");
    return hasGraphicsDisplay;
  }
  void beforePoll(std::uint64_t poll, const Screen&, KeyboardQueue& keys) override {
    if (auto typed = typedBeforePoll.find(poll); typed != typedBeforePoll.end()) {
      for (const Key& key : typed->second) keys.push(key);
    }
  }
  void afterPoll(std::uint64_t poll, const KeyText& text) override {
    taken.emplace_back(poll, text);
  }
  void pause(std::uint32_t, const Screen&, KeyboardQueue& keys) override {
    events.push_back("pause");
    for (const Key& key : typedDuringPause) keys.push(key);
  }
  void paletteChanged(const Screen&, KeyboardQueue&) override { events.push_back("palette"); }
  void beforeScreenClear(const Screen& screen, KeyboardQueue&) override {
    events.push_back("before clear");
    shownBeforeClear.push_back(screen.pixels[0]);
  }
  std::vector<std::uint8_t> shownBeforeClear;  // the first pixel, each time
  bool consoleAttached() const override { return console; }
  bool outputIsConsole() const override { return outputConsole.value_or(console); }
  void writeConsole(std::string_view text) override {
    events.push_back("write " + std::string(text));
  }
  void waitForKey(const Screen&, KeyboardQueue& keys) override {
    events.push_back("wait");
    queueSizeAtWait = keys.size();
    if (endRunWhileWaiting) throw ProgramEnd{};
  }
  void endOfProgram(const Screen&) override {
    events.push_back("end");
    ++endCount;
  }
};

}  // namespace kestrum::testing
