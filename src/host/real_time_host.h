// The one host that shows the game in real time, on whatever platform it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/controls.h"
#include "app/scripted_run.h"
#include "host/focus_pause.h"
#include "host/host_pacing.h"
#include "host/platform.h"
#include "runtime/host.h"

namespace kestrum {

struct RealTimeSettings {
  // The game's frames a second; none runs it as fast as the platform allows, keeping no time
  // (the page's scripted runs, which a test steps through).
  std::optional<int> framesPerSecond = 70;
  // In step with the display where the platform knows its refresh: a frame every whole number
  // of refreshes nearest 70 a second; framesPerSecond where it does not.
  bool displayPace = false;
  bool title = false;  // the first picture waits as the title until a key
  KeyStyle keyStyle = KeyStyle::modern;
  TitleStart titleStart = TitleStart::key;  // the page on a phone says to tap
  // A script drives or watches the run poll by poll: it sees every poll, and nobody is there
  // to read a farewell.
  bool scripted = false;
  bool focusPause = true;  // the game stands still while the window has no focus
  // After the focus pause, the game goes on only at a key; otherwise as soon as the player is
  // back. A page loses the focus to the browser's own bar, its other tabs, a file chooser, so
  // often that a key each time would be a chore; its pause key still waits for one.
  bool keyAfterFocusPause = true;
};

// The title, the frames at their deadlines with catch-up after a stall, the counted pauses and
// the palette load, the focus and hidden pauses, the question's sleep and its polls, the
// farewell, the clip's frames and the report's wait, written once against Platform.
class RealTimeHost final : public Host {
 public:
  // "Ok, ByE!" stays this long after the last answer, unless a key ends it sooner.
  static constexpr auto farewellTime = std::chrono::milliseconds(1000);
  // A run that keeps no time still lets the platform handle its events this often.
  static constexpr auto longestWithoutLook = std::chrono::milliseconds(50);

  RealTimeHost(std::unique_ptr<Platform> platform, ShownClip& clip, ScriptedRun script,
               RealTimeSettings settings);

  void clearTextScreen() override {}
  bool openGraphicsDisplay() override;
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override;
  void afterPoll(std::uint64_t poll, const KeyText& taken) override;
  std::uint64_t pollsWhileWaiting(std::uint64_t poll, const Screen& screen,
                                  KeyboardQueue& keys) override;
  void pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) override;
  void paletteChanged(const Screen& screen, KeyboardQueue& keys) override;
  void beforeScreenClear(const Screen& screen, KeyboardQueue& keys) override;
  bool consoleAttached() const override { return platform_->consoleAttached(); }
  bool outputIsConsole() const override { return platform_->outputIsConsole(); }
  void writeConsole(std::string_view text) override;
  void runTimeError(const RunTimeError& error) override { platform_->runTimeError(error); }
  void waitForKey(const Screen& screen, KeyboardQueue& keys) override;
  void endOfProgram(const Screen& screen) override;

  // The poll under way: while the game sleeps through polls that take nothing, the one the
  // frame schedule has come to.
  std::uint64_t pollUnderWay() const;
  Platform& platform() { return *platform_; }

 private:
  struct Looked {
    int keys = 0;  // typed (Ctrl-Break is none)
    bool tapped = false;
    bool pauseKey = false;
  };

  bool paced() const { return settings_.framesPerSecond.has_value(); }
  // Handles the events that have come; typed keys go into `keys` when there is one.
  Looked look(const Screen& screen, KeyboardQueue* keys);
  void carryOut(const TypedKeys& typed, const Screen& screen, KeyboardQueue* keys,
                Clock::time_point arrival, Looked& looked);
  // A frame at its deadline: shown, and in the clip (`inClip`).
  void present(const Screen& screen, bool inClip = true);
  void presentIfDue(const Screen& screen) {
    if (pacing_.frameDue(platform_->now())) present(screen);
  }
  // Frames at their deadlines up to `until`, which a time away moves on.
  void runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys);
  // Looks at the events until `until`, which a time away moves on; how long that was.
  Clock::duration idleUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys);
  // While the window or page is away, or the player paused the game, it stands still here
  // until the player is back and presses a key; how long that was.
  Clock::duration sitOutPause(const Screen& screen);
  bool paused() const { return focus_.paused() || pauseAsked_; }
  // Shows `shown` until a key, a tap or a button; true when the answer was a tap alone.
  void waitForAnswer(const Screen& shown, bool title);
  void showFarewell(const Screen& screen);
  void sleepFor(Clock::time_point wake, const Screen& screen);
  // The clip's frame at `now`: 70 a second of the time the game ran, or the poll.
  std::uint64_t clipFrame(Clock::time_point now) const;
  std::optional<std::uint64_t> clipFrameNow() const {
    return paced() ? std::optional(clipFrame(platform_->now())) : std::nullopt;
  }

  bool stopping() const { return closed_ || platform_->stopRequested(); }
  void endIfStopping() const;

  std::unique_ptr<Platform> platform_;
  ShownClip& clip_;
  ScriptedRun script_;
  RealTimeSettings settings_;
  HostPacing pacing_;
  FocusPause focus_;
  FrameFigures* figures_;  // the platform's, or none
  bool open_ = false;
  bool titleWanted_;
  bool closed_ = false;
  bool pauseAsked_ = false;              // the pause key, not yet answered
  std::optional<std::string> idleStop_;  // a run without time waited too long for a key
  std::string report_;
  std::uint64_t poll_ = 0;
  bool asleep_ = false;  // in pollsWhileWaiting's sleep
  Clock::time_point start_;
  Clock::duration away_{};  // the time the game stood still
  Clock::time_point lastLook_;
};

}  // namespace kestrum
