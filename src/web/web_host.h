// The host that shows the game in a web page, paced by the browser's timers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/controls.h"
#include "app/scripted_run.h"
#include "host/host_pacing.h"
#include "runtime/host.h"
#include "web/page_clip.h"
#include "web/page_input.h"

namespace kestrum {

class WebHost final : public Host {
 public:
  // Without a script the game runs at the window's pace on the page's keys. With one it runs
  // as fast as the page allows, like the headless host, and stops at the script's dump polls
  // until the page says to go on.
  // With `title` the first picture waits as the title until a key, a tap or a gamepad button,
  // with the legend of the controls in `keyStyle`. The last game's clip is made in `clip`, at
  // the page's time, or a scripted run's polls.
  WebHost(PageInput& input, PageClip& clip, std::optional<ScriptOptions> script, bool title,
          KeyStyle keyStyle);

  void clearTextScreen() override {}
  bool openGraphicsDisplay() override { return true; }
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override;
  void afterPoll(std::uint64_t poll, const KeyText& taken) override;
  std::uint64_t pollsWhileWaiting(std::uint64_t poll, const Screen& screen,
                                  KeyboardQueue& keys) override;
  void pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) override;
  void paletteChanged(const Screen& screen, KeyboardQueue& keys) override;
  bool consoleAttached() const override { return false; }
  void writeConsole(std::string_view text) override;
  void waitForKey(const Screen& screen, KeyboardQueue& keys) override;
  void beforeScreenClear(const Screen& screen, KeyboardQueue& keys) override;
  void endOfProgram(const Screen& screen) override;

  std::uint64_t poll() const { return poll_; }

 private:
  // Shows a frame at each deadline up to `until`, and returns at `until`.
  void runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue& keys);
  // Gives the browser the time up to `until`; typed keys go into the queue.
  void idleUntil(Clock::time_point until, KeyboardQueue& keys);
  // Hands control to the browser for about `milliseconds`, then ends the run if asked.
  void yieldToPage(int milliseconds);
  // Hands control to the browser until the page's next input, then ends the run if asked.
  void yieldUntilInput();
  void presentFrame(const Screen& screen);
  void draw(const Screen& screen, bool evenIfUnchanged);
  void takeTyped(KeyboardQueue& keys);
  // While the tab is hidden, time stands still: the schedule goes on from where it stopped.
  void sitOutHiddenTab(Clock::time_point& until);
  void stopForPage(std::uint64_t poll, const Screen& screen);
  // The clip's frame now: 70 a second of the time the page was shown.
  std::uint64_t clipFrame() const;

  PageInput& input_;
  PageClip& clip_;
  std::optional<ScriptedRun> script_;
  HostPacing pacing_;
  Clock::time_point lastYield_ = Clock::now();
  Clock::time_point started_ = Clock::now();
  Clock::duration away_{};  // the time the tab was hidden
  std::uint64_t poll_ = 0;
  std::vector<std::uint8_t> rgba_;
  bool drawnOnce_ = false;
  bool titleWanted_;
  KeyStyle keyStyle_;
};

}  // namespace kestrum
