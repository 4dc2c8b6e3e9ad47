// The web page as the real-time loop's platform: the canvas, the page's events, its clip.
#pragma once

#include <cstdint>
#include <vector>

#include "host/platform.h"
#include "web/page_clip.h"
#include "web/page_input.h"

namespace kestrum {

class PagePlatform final : public Platform, public ShownClip {
 public:
  // `scripted`: a script steps through the run, which stops at its dump polls for the page.
  // Otherwise each frame is drawn at the browser's next animation frame, in step with the
  // display.
  PagePlatform(PageInput& input, PageClip& clip, bool scripted);

  bool open() override { return true; }
  Clock::time_point now() const override { return Clock::now(); }
  // Every wait hands control to the browser, which ends it at its time or at the next input.
  void sleepUntil(Clock::time_point until) override;
  bool wakesOnEvents() const override { return true; }
  Clock::time_point nextOwnChange(Clock::time_point) const override {
    return Clock::time_point::max();
  }
  std::optional<PlatformEvent> nextEvent() override;
  bool stopRequested() const override { return input_.restartRequested; }
  bool present(const Screen& screen) override;
  std::optional<double> refreshRate() const override;
  bool showing(const Screen& screen) const override;
  void showPaused(bool paused) override;
  // The page's sign stands over the canvas, which shows the game's screen as it is.
  bool presentPaused(const Screen& screen, bool waitsForKey) override;
  void showTitle(bool shown) override;
  // Fullscreen and the screenshot are carried out by the key's own event: a browser allows
  // fullscreen only there.
  void carryOut(ControlCommand, const Screen&) override {}
  void keyTaken(std::uint64_t poll, std::string_view text) override;
  bool consoleAttached() const override { return false; }
  void writeConsole(std::string_view text) override;
  void close(const Screen& screen, const std::string& report) override;

  // The clip of the last game, for the "Save clip" button.
  void shown(std::uint64_t frame, const Screen& screen) override { clip_.shown(frame, screen); }
  void beforeScreenClear(std::optional<std::uint64_t> frame) override;
  void end(std::optional<std::uint64_t> frame, const Screen& screen, bool bySignal) override;

  // A scripted run's dump poll: the run stands still with its screen drawn until the page
  // says to go on.
  void stopAt(std::uint64_t poll, const Screen& screen);

 private:
  // False when the screen is on show already and `evenIfUnchanged` is not asked.
  bool draw(const Screen& screen, bool evenIfUnchanged);
  // Hands control to the browser until the next input, then ends the run if asked.
  void waitForInput();

  PageInput& input_;
  PageClip& clip_;
  bool scripted_;
  bool questionSaid_ = false;  // the live region has said this game's question
  bool paused_ = false;        // away: a wait without a deadline is no question then
  std::vector<std::uint8_t> rgba_;
};

}  // namespace kestrum
