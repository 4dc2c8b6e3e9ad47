// The desktop window as the real-time loop's platform: SDL's events in the controls' words, the
// presentation, the window's title, its clips, screenshots and message box.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/script_options.h"
#include "host/frame_stats.h"
#include "host/platform.h"
#include "os/stop_signals.h"
#include "os/terminal.h"
#include "window/display_window.h"
#include "window/gamepads.h"
#include "window/key_translation.h"
#include "window/mouse_arrow.h"
#include "window/screenshot.h"
#include "window/window_clip.h"
#include "window/window_title.h"

namespace kestrum {

class WindowPlatform final : public Platform, public ShownClip {
 public:
  // `shotDirectory` is where screenshots and F9's clips go; empty when the start directory is
  // gone. `scripted`: nobody is there to close a box.
  WindowPlatform(const Options& options, const ClipRequest& clip, const OutputRules& rules,
                 std::filesystem::path shotDirectory, bool scripted);

  bool open() override;
  Clock::time_point now() const override { return Clock::now(); }
  void sleepUntil(Clock::time_point until) override;
  bool wakesOnEvents() const override;
  Clock::time_point nextOwnChange(Clock::time_point now) const override;
  std::optional<PlatformEvent> nextEvent() override;
  bool stopRequested() const override;
  bool stoppedBySignal() const override { return StopSignals::requested(); }
  bool present(const Screen& screen) override;
  bool showing(const Screen& screen) const override { return display_->showing(screen); }
  std::optional<double> refreshRate() const override { return display_->refreshRate(); }
  void showPaused(bool paused) override;
  bool presentPaused(const Screen& screen, bool waitsForKey) override;
  void carryOut(ControlCommand command, const Screen& screen) override;
  bool consoleAttached() const override { return consoleIsTerminal(); }
  bool outputIsConsole() const override { return outputIsTerminal(); }
  void writeConsole(std::string_view text) override;
  void runTimeError(const RunTimeError& error) override;
  void waitForConsoleKey() override;
  FrameFigures* figures() override { return stats_ ? &*stats_ : nullptr; }
  void close(const Screen& screen, const std::string& report) override;

  // The clip: --clip's or F9's.
  void shown(std::uint64_t frame, const Screen& screen) override { clip_.shown(screen, frame); }
  void beforeScreenClear(std::optional<std::uint64_t>) override { clip_.beforeScreenClear(); }
  void toggle(std::uint64_t frame, const Screen& screen) override;
  void end(std::optional<std::uint64_t> frame, const Screen& screen, bool bySignal) override {
    clip_.end(screen, frame.value_or(0), bySignal);
  }

 private:
  // Fills `waiting_` from SDL's queue, the gamepads' repeats and the terminal.
  void gather();
  void translate(const SDL_Event& event);
  void queueTyped(const TypedKeys& typed, Clock::time_point arrival);
  void takeScreenshot(const Screen& screen);
  void saveWindowState() const;
  // The run-time error's report in a box, once the window has closed; a stop signal closes the
  // box too.
  void showReportInBox(const std::string& report);
  bool destroyed() const;

  WindowSettings settings_;
  bool rememberWindow_;
  bool gamepadsWanted_;
  bool scripted_;
  bool screenshotsAsShown_;
  std::filesystem::path shotDirectory_;
  WindowClip clip_;
  StopSignals signals_;
  KeyTranslator translator_;
  std::optional<StatsFigures> stats_;  // --stats
  std::string failureHelp_;
  std::string dataSetPlace_;
  std::unique_ptr<DisplayWindow> display_;
  // After the display: they are let go before SDL is.
  std::optional<Gamepads> gamepads_;
  std::optional<MouseArrow> mouse_;
  WindowTitle title_;
  std::optional<TerminalKeys> terminalKeys_;  // the report's question, asked on a terminal
  std::deque<PlatformEvent> waiting_;
};

}  // namespace kestrum
