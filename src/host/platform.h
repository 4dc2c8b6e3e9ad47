// What the real-time host needs of the platform it runs on: a clock, events, a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/controls_keyboard.h"
#include "os/clock.h"
#include "runtime/run_time_error.h"
#include "runtime/screen.h"

namespace kestrum {

// What --stats follows through the loop: frames shown and sleeps, and typed keys through the
// keyboard queue to the frame that shows them. A platform that keeps figures hands the loop
// one (host/frame_stats.h has the window's); a page keeps none, and carries none of the code.
class FrameFigures {
 public:
  virtual ~FrameFigures() = default;
  // The queue holds `size` keys: those it no longer holds were dropped or cleared.
  virtual void queueHolds(std::size_t size) = 0;
  virtual void keyScripted() = 0;
  virtual void keyTyped(Clock::time_point arrival) = 0;
  // A poll took the oldest key in the queue.
  virtual void keyTaken() = 0;
  virtual void frameShown(Clock::time_point now, bool drawn) = 0;
  // The loop slept with nothing to show: the time until the next frame is no frame interval.
  virtual void slept() = 0;
};

// One thing the platform saw happen, in the controls' words.
struct PlatformEvent {
  enum class Kind {
    typed,    // a key or a gamepad button: its keys and its command
    tap,      // a tap or a click on the game: it answers the title, and types nothing
    focus,    // the window or page got the keyboard's focus (`on`) or lost it
    visible,  // it was shown (`on`) or hidden: minimised, another tab
    close,    // the player closed it
  };
  Kind kind = Kind::typed;
  TypedKeys typed;
  bool on = false;
  Clock::time_point arrival{};  // when a typed key came, for the key-to-picture figures
};

// The screen's place on the platform, the run's clip and how its screens go out. A window and a
// page implement it; the loop (real_time_host.h) does everything that takes time.
class Platform {
 public:
  virtual ~Platform() = default;

  // Opens the display; false when there is none, after saying why.
  virtual bool open() = 0;
  virtual Clock::time_point now() const = 0;
  // Sleeps until `until` or until an event may have come, whichever is first; it may return
  // sooner. `until` may be Clock::time_point::max().
  virtual void sleepUntil(Clock::time_point until) = 0;
  // Whether an event ends sleepUntil() at once; otherwise the loop looks again regularly.
  virtual bool wakesOnEvents() const = 0;
  // When the platform next changes something by itself (hides the mouse arrow, drops a notice
  // from the title) and must be looked at; max() when never.
  virtual Clock::time_point nextOwnChange(Clock::time_point now) const = 0;
  // The next event that has come, in order; none when there is none.
  virtual std::optional<PlatformEvent> nextEvent() = 0;
  // The run must end for a reason outside the events: a stop signal, the window destroyed by
  // another program, the page asked for another run.
  virtual bool stopRequested() const = 0;
  // Of those, a stop signal: a clip under way is then dropped.
  virtual bool stoppedBySignal() const { return false; }

  // Shows `screen`; false when nothing was drawn because it already showed it.
  virtual bool present(const Screen& screen) = 0;
  // The display's refreshes a second, where present() returns at the refresh that shows the
  // screen (vsync, or the browser's next animation frame); none where it does not, or where
  // the rate is not known.
  virtual std::optional<double> refreshRate() const { return std::nullopt; }
  // Whether it shows `screen` now, so that waiting without drawing changes nothing.
  virtual bool showing(const Screen& screen) const = 0;
  // The game stands still while the window or the page is away, or paused by its key; it says
  // so (the window in its title).
  virtual void showPaused(bool paused) = 0;
  // Shows `screen` with the pause's sign: "PAUSED", and how to go on once the player is back
  // (`waitsForKey`); false when nothing was drawn.
  virtual bool presentPaused(const Screen& screen, bool waitsForKey) = 0;
  // The title waits for its answer (`shown`), or has had it.
  virtual void showTitle(bool /*shown*/) {}
  // Fullscreen and the screenshot; the clip's command and quitting are the loop's.
  virtual void carryOut(ControlCommand command, const Screen& screen) = 0;
  // A poll took this key text.
  virtual void keyTaken(std::uint64_t /*poll*/, std::string_view /*text*/) {}

  virtual bool consoleAttached() const = 0;
  virtual bool outputIsConsole() const { return consoleAttached(); }
  virtual void writeConsole(std::string_view text) = 0;
  // A run-time error ends the program: told before its report is written.
  virtual void runTimeError(const RunTimeError& /*error*/) {}
  // The run-time error's question without a display: a key on the console.
  virtual void waitForConsoleKey() {}
  // --stats: where the loop's figures go; none where none are kept.
  virtual FrameFigures* figures() { return nullptr; }
  // The program ends: `report` (the run-time error's, empty when none) where its reader looks,
  // then the display given back.
  virtual void close(const Screen& screen, const std::string& report) = 0;
};

// The run's clip, told every screen shown with the frame it is shown from, 70 frames a second
// of the time the game ran (time away left out), or the poll in a run that keeps no time.
class ShownClip {
 public:
  virtual ~ShownClip() = default;
  virtual void shown(std::uint64_t frame, const Screen& screen) = 0;
  // The graphics screen is about to be cleared at `frame` (none where the run keeps no time).
  virtual void beforeScreenClear(std::optional<std::uint64_t> frame) = 0;
  // The clip's key.
  virtual void toggle(std::uint64_t /*frame*/, const Screen& /*screen*/) {}
  // The run ends at `frame` (none where the run keeps no time), stopped by a signal or not.
  virtual void end(std::optional<std::uint64_t> frame, const Screen& screen, bool bySignal) = 0;
};

}  // namespace kestrum
