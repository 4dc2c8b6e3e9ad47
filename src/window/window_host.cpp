// The host that shows the game in a desktop window, paced by the frame clock.
#include "window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/pacing.h"
#include "os/stop_signals.h"
#include "os/terminal.h"
#include "runtime/run_time_error.h"
#include "window/display_window.h"
#include "window/frame_pacer.h"
#include "window/frame_stats.h"
#include "window/key_translation.h"
#include "window/screenshot.h"

namespace kestrum {
namespace {

using std::chrono::milliseconds;

// The longest sleep between two looks at the window's events and the stop signals.
constexpr auto longestSleep = milliseconds(20);

class WindowHost final : public Host {
 public:
  WindowHost(const Options& options, ScriptOptions script, ScreenDumper dump,
             std::filesystem::path startDirectory)
      : settings_{options.scale, !options.noAspect, options.fullscreen},
        framesPerSecond_(options.fps),
        script_(std::move(script), std::move(dump)),
        startDirectory_(std::move(startDirectory)),
        pacer_(options.fps) {
    if (options.stats) stats_.emplace();
  }

  void clearTextScreen() override { clearTerminal(); }
  bool openGraphicsDisplay() override;
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override;
  void afterPoll(std::uint64_t poll, const KeyText& taken) override {
    script_.afterPoll(poll, taken);
  }
  void pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) override {
    runUntil(Clock::now() + steps * pauseStep, screen, &keys);
  }
  void paletteChanged(const Screen& screen, KeyboardQueue& keys) override;
  bool consoleAttached() const override { return consoleIsTerminal(); }
  bool outputIsConsole() const override { return outputIsTerminal(); }
  void writeConsole(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  void waitForKey(const Screen& screen, KeyboardQueue& keys) override;
  void endOfProgram(const Screen& screen) override;

 private:
  // Presents a frame at each deadline up to `until`, and returns at `until`.
  void runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys);
  // Sleeps until `until`, handling the window's events now and then; ends the run when asked.
  void idleUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys);
  void presentFrame(const Screen& screen);
  // Handles the waiting events. Typed keys go into `keys` when there is one; returns how many
  // keys were typed (Ctrl-Break is none).
  int pumpEvents(const Screen& screen, KeyboardQueue* keys);
  int handle(const SDL_Event& event, const Screen& screen, KeyboardQueue* keys);
  void takeScreenshot(const Screen& screen) const;

  bool stopping() const { return closed_ || StopSignals::requested(); }
  void endIfStopping() const {
    if (stopping()) throw ProgramEnd{};
  }

  WindowSettings settings_;
  int framesPerSecond_;
  ScriptedRun script_;
  std::filesystem::path startDirectory_;
  StopSignals signals_;
  FramePacer pacer_;
  KeyTranslator translator_;
  std::optional<FrameStats> stats_;
  std::unique_ptr<DisplayWindow> display_;
  Clock::time_point paletteDue_{};
  bool closed_ = false;
};

bool WindowHost::openGraphicsDisplay() {
  std::string why;
  display_ = DisplayWindow::open(settings_, why);
  if (!display_) {
    std::cerr << "kestrum: no display to open the window on (" << why
              << "); --headless runs without a display\n";
    return false;
  }
  pacer_ = FramePacer(framesPerSecond_);
  return true;
}

void WindowHost::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  script_.beforePoll(poll, screen, keys);
  endIfStopping();
  if (!display_) return;
  idleUntil(pacer_.deadline(), screen, &keys);
  presentFrame(screen);
}

void WindowHost::paletteChanged(const Screen& screen, KeyboardQueue& keys) {
  const auto now = Clock::now();
  if (now - paletteDue_ > paletteLoadGap) paletteDue_ = now;
  paletteDue_ += paletteEntryTime;
  runUntil(paletteDue_, screen, &keys);
}

void WindowHost::waitForKey(const Screen& screen, KeyboardQueue&) {
  if (!display_) {
    waitForTerminalKey([this] { return stopping(); });
    endIfStopping();
    return;
  }
  pumpEvents(screen, nullptr);  // a key typed before the question does not answer it
  // Polled, like every other wait here: SDL's waiting for events wakes itself through a second
  // X connection that can hit a window already gone, and Xlib then ends the process.
  for (;;) {
    endIfStopping();
    if (Clock::now() >= pacer_.deadline()) presentFrame(screen);
    if (pumpEvents(screen, nullptr) > 0) return;
    sleepUntil(std::min(pacer_.deadline(), Clock::now() + longestSleep));
  }
}

void WindowHost::endOfProgram(const Screen& screen) {
  if (stats_) std::cerr << statsLine(stats_->summary(), processCpuSeconds()) << std::flush;
  script_.atEnd(screen);
  display_.reset();  // the window closes; the terminal keeps what was printed there
}

void WindowHost::runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys) {
  if (!display_) {
    idleUntil(until, screen, keys);
    return;
  }
  for (;;) {
    const auto deadline = pacer_.deadline();
    if (deadline > until) {
      idleUntil(until, screen, keys);
      return;
    }
    idleUntil(deadline, screen, keys);
    presentFrame(screen);
  }
}

void WindowHost::idleUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys) {
  for (;;) {
    pumpEvents(screen, keys);
    endIfStopping();
    const auto now = Clock::now();
    if (now >= until) return;
    sleepUntil(std::min(until, now + longestSleep));
  }
}

void WindowHost::presentFrame(const Screen& screen) {
  const bool drawn = display_->present(screen);
  const auto now = Clock::now();
  if (stats_) stats_->frameShown(now, drawn);
  pacer_.frameDone(now);
}

int WindowHost::pumpEvents(const Screen& screen, KeyboardQueue* keys) {
  if (!display_) return 0;
  int typed = 0;
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) typed += handle(event, screen, keys);
  return typed;
}

int WindowHost::handle(const SDL_Event& event, const Screen& screen, KeyboardQueue* keys) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      return 0;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      display_->invalidate();  // shown, uncovered, resized: whatever it was, draw it again
      return 0;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      display_->contentLost();
      return 0;
    default:
      break;
  }
  const TypedKeys typed = translator_.translate(event);
  if (typed.command == HostCommand::toggleFullscreen) display_->toggleFullscreen();
  if (typed.command == HostCommand::saveScreenshot) takeScreenshot(screen);
  int count = 0;
  for (const Key& key : typed.keys) {
    if (keys != nullptr) keys->push(key);  // a full queue loses the key, as typing would
    if (!key.ctrlBreak) ++count;
  }
  return count;
}

void WindowHost::takeScreenshot(const Screen& screen) const {
  try {
    const auto path = saveScreenshot(screen, startDirectory_);
    std::cerr << "kestrum: screenshot saved to " << path.string() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "kestrum: cannot save a screenshot: " << error.what() << "\n";
  }
}

}  // namespace

std::unique_ptr<Host> makeWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory) {
  return std::make_unique<WindowHost>(options, std::move(script), std::move(dump), startDirectory);
}

}  // namespace kestrum
