// A host for in-process runs of the run-time and the game: it types keys before chosen polls,
// can end the run at a poll, and writes down every call.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "runtime/run_time_error.h"

namespace kestrum::test_support {

class FakeHost final : public Host {
 public:
  // What the host can do and what it types.
  bool hasGraphicsDisplay = true;
  bool console = false;
  std::optional<bool> outputConsole;  // standard output alone; as `console` when not given
  std::map<std::uint64_t, std::vector<Key>> typedBeforePoll;  // poll -> keys, in typing order
  std::vector<Key> typedDuringPause;
  bool endRunWhileWaiting = false;  // the window is closed during the key wait
  // Polls after this one end the run (ProgramEnd), as --stop-after does.
  std::uint64_t lastPoll = std::numeric_limits<std::uint64_t>::max();
  // Called before each poll, after its keys are typed: the test looks at the game there.
  std::function<void(std::uint64_t poll, const Screen&)> atPoll;
  // Asked when the game waits for a key with nothing in the queue: how many polls the host
  // sleeps through (it may type keys meanwhile). None: the polls go one by one.
  std::function<std::uint64_t(std::uint64_t poll, KeyboardQueue&)> whileWaiting;
  std::vector<std::uint64_t> waitedFrom;  // the polls it was asked at
  // Called with each pause's and each palette change's event, to look at the screen then.
  std::function<void(const std::string& event, const Screen&)> atEvent;

  // What happened, in order.
  std::vector<std::string> events;
  std::vector<std::pair<std::uint64_t, KeyText>> taken;
  std::vector<std::uint32_t> pauseSteps;
  std::size_t queueSizeAtWait = 999;
  int endCount = 0;

  void clearTextScreen() override { events.push_back("clear text"); }
  bool openGraphicsDisplay() override {
    events.push_back("open display");
    return hasGraphicsDisplay;
  }
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override {
    if (poll > lastPoll) throw ProgramEnd{};
    if (auto typed = typedBeforePoll.find(poll); typed != typedBeforePoll.end()) {
      for (const Key& key : typed->second) keys.push(key);
    }
    if (atPoll) atPoll(poll, screen);
  }
  void afterPoll(std::uint64_t poll, const KeyText& text) override {
    taken.emplace_back(poll, text);
  }
  std::uint64_t pollsWhileWaiting(std::uint64_t poll, const Screen&, KeyboardQueue& keys) override {
    waitedFrom.push_back(poll);
    return whileWaiting ? whileWaiting(poll, keys) : 0;
  }
  void pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) override {
    record("pause", screen);
    pauseSteps.push_back(steps);
    for (const Key& key : typedDuringPause) keys.push(key);
  }
  void paletteChanged(const Screen& screen, KeyboardQueue&) override { record("palette", screen); }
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

 private:
  void record(const std::string& event, const Screen& screen) {
    events.push_back(event);
    if (atEvent) atEvent(event, screen);
  }
};

}  // namespace kestrum::test_support
