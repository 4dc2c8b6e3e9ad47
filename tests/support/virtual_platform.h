// A platform for the real-time loop whose clock the test moves: events at chosen times in, the
// presents, sleeps, pauses and clip frames written down with the time they happened.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/pause_sign.h"
#include "host/platform.h"
#include "runtime/run_time_error.h"
#include "support/data_set.h"

namespace kestrum::test_support {

using Millis = std::chrono::milliseconds;

// Which of the pattern data set's pictures a screen shows: 1 to 5, or 0 for none.
inline int patternShown(const Screen& screen) {
  for (int number = 1; number <= 5; ++number) {
    if (screen.pixels == patternPicture(number)) return number;
  }
  return 0;
}

class VirtualPlatform final : public Platform, public ShownClip {
 public:
  struct Shown {
    double ms;             // the virtual time, from the start
    std::uint64_t poll;    // the poll under way then
    int picture;           // patternShown()
    std::uint8_t topLeft;  // the screen's first pixel, to tell screens apart
    bool drawn;            // false when it showed this screen already
  };
  struct ClipFrame {
    std::uint64_t frame;
    int picture;
    std::size_t screen;  // the pixels' hash, to tell screens apart
  };

  // The poll under way, as the loop tells it; set once the host is made.
  std::function<std::uint64_t()> pollUnderWay = [] { return std::uint64_t{0}; };

  // What happens when: PlatformEvents at a time, a stop at a time, a stall (the process held
  // up, so that time passes while a frame is presented) at a time.
  void at(double ms, PlatformEvent event) { timeline_.emplace(ms, std::move(event)); }
  // A key's character, or for 'p' the modern style's pause key.
  void typeAt(double ms, char character) {
    TypedKeys typed;
    if (character == 'p') {
      typed.command = ControlCommand::togglePause;
    } else {
      typed.keys.push_back(Key::ofCharacter(static_cast<std::uint8_t>(character)));
    }
    at(ms, {PlatformEvent::Kind::typed, typed, false, {}});
  }
  void focusAt(double ms, bool focused) { at(ms, {PlatformEvent::Kind::focus, {}, focused, {}}); }
  void visibleAt(double ms, bool visible) {
    at(ms, {PlatformEvent::Kind::visible, {}, visible, {}});
  }
  void stopAt(double ms) { stopAt_ = ms; }
  void stallAt(double ms, double forMs) { stalls_.emplace(ms, forMs); }
  // Without events to wake it, the loop must look again regularly (a gamepad in the window).
  bool eventsWake = true;

  // A display that refreshes `hz` times a second, exactly, and reports the whole number nearest
  // it. With `vsync`, a present returns at the refresh that shows it; without, what is
  // presented shows at the next refresh. Each sleep wakes up to `lateMs` late.
  struct Display {
    double hz = 60;
    bool vsync = true;
    double lateMs = 0;
  };
  std::optional<Display> display;
  // For each present that drew, the refresh (counted from 0) at which it was first on screen.
  std::vector<std::int64_t> shownAtRefresh;

  double nowMs() const { return ms(now_); }

  // What happened.
  std::vector<Shown> presents;
  std::vector<ClipFrame> clipFrames;
  std::vector<std::uint64_t> clipClears;  // the frames at each screen clear
  std::optional<std::uint64_t> clipEnd;
  std::vector<std::pair<double, bool>> pausedShown;  // when "(paused)" came and went
  std::vector<std::pair<double, bool>> titleShown;
  std::vector<std::pair<std::uint64_t, std::string>> taken;  // poll, key text
  std::vector<double> wakes;                                 // when each sleep ended
  std::optional<double> closedAt;
  std::string console;

  bool open() override { return true; }
  Clock::time_point now() const override { return now_; }
  void sleepUntil(Clock::time_point until) override {
    // The next thing that happens by itself: an event, the stop, a stall.
    auto wake = until;
    if (!timeline_.empty()) wake = std::min(wake, at(timeline_.begin()->first));
    if (stopAt_) wake = std::min(wake, at(*stopAt_));
    if (wake == Clock::time_point::max()) throw std::logic_error("asleep for ever");
    now_ = std::max(now_, wake);
    if (display && display->lateMs > 0) {
      // Late by a varying part of lateMs, the same from run to run.
      late_ = (late_ * 7 + 3) % 11;
      now_ += toDuration(display->lateMs * static_cast<double>(late_) / 10);
    }
    if (nowMs() > 600'000) throw std::logic_error("ran ten minutes of virtual time");
    wakes.push_back(nowMs());
  }
  bool wakesOnEvents() const override { return eventsWake; }
  Clock::time_point nextOwnChange(Clock::time_point) const override {
    return Clock::time_point::max();
  }
  std::optional<PlatformEvent> nextEvent() override {
    if (timeline_.empty() || timeline_.begin()->first > nowMs()) return std::nullopt;
    PlatformEvent event = timeline_.begin()->second;
    timeline_.erase(timeline_.begin());
    return event;
  }
  bool stopRequested() const override { return stopAt_ && nowMs() >= *stopAt_; }
  std::optional<double> refreshRate() const override {
    if (!display || !display->vsync) return std::nullopt;
    return std::round(display->hz);
  }
  bool present(const Screen& screen) override {
    const bool drawn = !showing(screen);
    if (display) {
      const double refresh = 1000 / display->hz;
      const auto next = static_cast<std::int64_t>(std::ceil(nowMs() / refresh - 1e-9));
      if (drawn) shownAtRefresh.push_back(next);
      if (display->vsync) now_ = at(static_cast<double>(next) * refresh);
    }
    shown_ = screen;
    presents.push_back({nowMs(), pollUnderWay(), patternShown(screen), screen.pixels[0], drawn});
    if (!stalls_.empty() && stalls_.begin()->first <= nowMs()) {
      now_ += std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double, std::milli>(stalls_.begin()->second));
      stalls_.erase(stalls_.begin());
    }
    return drawn;
  }
  bool showing(const Screen& screen) const override {
    return shown_ && shown_->pixels == screen.pixels && shown_->palette == screen.palette;
  }
  void showPaused(bool paused) override { pausedShown.emplace_back(nowMs(), paused); }
  bool presentPaused(const Screen& screen, bool waitsForKey) override {
    return present(pausedPicture(screen, waitsForKey));
  }
  void showTitle(bool shown) override { titleShown.emplace_back(nowMs(), shown); }
  void carryOut(ControlCommand, const Screen&) override {}
  void keyTaken(std::uint64_t poll, std::string_view text) override {
    taken.emplace_back(poll, std::string(text));
  }
  bool consoleAttached() const override { return false; }
  void writeConsole(std::string_view text) override { console += text; }
  void close(const Screen&, const std::string&) override { closedAt = nowMs(); }

  // Off for runs of very many polls: each frame's record looks at the whole screen.
  bool recordClip = true;
  void shown(std::uint64_t frame, const Screen& screen) override {
    if (!recordClip) return;
    const std::string_view pixels(reinterpret_cast<const char*>(screen.pixels.data()),
                                  screen.pixels.size());
    clipFrames.push_back({frame, patternShown(screen), std::hash<std::string_view>{}(pixels)});
  }
  void beforeScreenClear(std::optional<std::uint64_t> frame) override {
    clipClears.push_back(frame.value_or(0));
  }
  void end(std::optional<std::uint64_t> frame, const Screen&, bool) override { clipEnd = frame; }

  // The presents of the game's frames only (not the title's): those at a poll.
  std::vector<Shown> gameFrames() const {
    std::vector<Shown> frames;
    for (const auto& shown : presents) {
      if (shown.poll > 0) frames.push_back(shown);
    }
    return frames;
  }
  // When a present first showed picture `picture`, and when the screen next changed after it.
  std::pair<double, double> pictureSpan(int picture) const {
    double from = -1;
    for (const auto& shown : presents) {
      if (from < 0 && shown.picture == picture) from = shown.ms;
      if (from >= 0 && shown.picture != picture) return {from, shown.ms};
    }
    return {from, -1};
  }

 private:
  static constexpr Clock::time_point epoch = Clock::time_point{} + std::chrono::hours(1);
  static Clock::time_point at(double ms) {
    return epoch + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double, std::milli>(ms));
  }
  static Clock::duration toDuration(double ms) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(ms));
  }
  static double ms(Clock::time_point time) {
    return std::chrono::duration<double, std::milli>(time - epoch).count();
  }

  Clock::time_point now_ = epoch;
  std::multimap<double, PlatformEvent> timeline_;
  std::optional<double> stopAt_;
  std::multimap<double, double> stalls_;
  std::optional<Screen> shown_;
  int late_ = 0;
};

}  // namespace kestrum::test_support
