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
#include "os/program_start.h"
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

std::optional<PresentationPath> pathOf(Drawing drawing) {
  switch (drawing) {
    case Drawing::processor:
      return PresentationPath::processor;
    case Drawing::graphicsCard:
      return PresentationPath::graphicsCard;
    default:
      return std::nullopt;
  }
}

// The longest sleep between two looks at the window's events and the stop signals.
constexpr auto longestSleep = milliseconds(20);

class WindowHost final : public Host {
 public:
  WindowHost(const Options& options, ScriptOptions script, ScreenDumper dump,
             std::filesystem::path startDirectory)
      : settings_{options.scale, !options.noAspect, options.fullscreen, pathOf(options.drawing)},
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
    if (!taken.empty()) keyLatency_.taken();
    script_.afterPoll(poll, taken);
  }
  void pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) override {
    runUntil(Clock::now() + steps * pauseStep, screen, &keys);
  }
  void paletteChanged(const Screen& screen, KeyboardQueue& keys) override;
  bool consoleAttached() const override { return consoleIsTerminal(); }
  bool outputIsConsole() const override { return outputIsTerminal(); }
  void writeConsole(std::string_view text) override {
    if (outputGoesNowhere()) {
      unseenReport_.append(text);  // shown when the window has closed
      return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  void waitForKey(const Screen& screen, KeyboardQueue& keys) override;
  void endOfProgram(const Screen& screen) override;

 private:
  // Presents a frame at each deadline up to `until`, and returns at `until`.
  void runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys);
  // Sleeps until `until`, handling the window's events as they come; ends the run when asked.
  void idleUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys);
  // Shows what was drawn when its deadline has come, and the very first frame at once.
  void presentIfDue(const Screen& screen) {
    if (!presented_ || Clock::now() >= pacer_.deadline()) presentFrame(screen);
  }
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
  KeyLatency keyLatency_;
  std::unique_ptr<DisplayWindow> display_;
  Clock::time_point paletteDue_{};
  bool presented_ = false;  // the frame schedule starts at the first present
  bool closed_ = false;
  std::string unseenReport_;  // the report, when standard output leads nowhere
};

bool WindowHost::openGraphicsDisplay() {
  std::string why;
  display_ = DisplayWindow::open(settings_, why);
  if (!display_) {
    std::cerr << "kestrum: no display to open the window on (" << why
              << "); --headless runs without a display\n";
    return false;
  }
  presented_ = false;
  return true;
}

void WindowHost::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  keyLatency_.queueHolds(keys.size());
  const std::size_t before = keys.size();
  script_.beforePoll(poll, screen, keys);
  for (std::size_t added = before; added < keys.size(); ++added) keyLatency_.scripted();
  endIfStopping();
  if (!display_) return;
  // The frame just drawn goes out first, then the wait: a key that comes during the wait is
  // taken by this poll and shown at the next deadline, not one frame later.
  presentIfDue(screen);
  idleUntil(pacer_.deadline(), screen, &keys);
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
    presentIfDue(screen);
    if (pumpEvents(screen, nullptr) > 0) return;
    display_->waitForEvents(std::min(pacer_.deadline(), Clock::now() + longestSleep));
  }
}

void WindowHost::endOfProgram(const Screen& screen) {
  if (stats_) {
    const bool card = display_ && display_->path() == PresentationPath::graphicsCard;
    std::cerr << statsLine(stats_->summary(), processCpuSeconds(),
                           card ? "graphics card" : "processor")
              << std::flush;
  }
  script_.atEnd(screen);
  display_.reset();  // the window closes; the terminal keeps what was printed there
  // The old machine always showed the report on its screen. A Windows program started from the
  // desktop has no standard output, so the report would be lost: it goes to a message box.
  if (unseenReport_.find_first_not_of("\r\n") != std::string::npos) showFailure(unseenReport_);
}

void WindowHost::runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys) {
  if (!display_) {
    idleUntil(until, screen, keys);
    return;
  }
  for (;;) {
    presentIfDue(screen);
    const auto next = std::min(pacer_.deadline(), until);
    idleUntil(next, screen, keys);
    if (next == until) return;
  }
}

void WindowHost::idleUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys) {
  for (;;) {
    pumpEvents(screen, keys);
    endIfStopping();
    const auto now = Clock::now();
    if (now >= until) return;
    const auto wake = std::min(until, now + longestSleep);
    if (display_) {
      display_->waitForEvents(wake);
    } else {
      sleepUntil(wake);
    }
  }
}

void WindowHost::presentFrame(const Screen& screen) {
  const bool drawn = display_->present(screen);
  const auto now = Clock::now();
  if (stats_) {
    stats_->frameShown(now, drawn);
    keyLatency_.presented(now, *stats_);
  }
  if (presented_) {
    pacer_.frameDone(now);
  } else {
    pacer_ = FramePacer(framesPerSecond_, now);  // the next frame is due one period later
    presented_ = true;
  }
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
  const auto arrival = Clock::now();
  for (const Key& key : typed.keys) {
    // A full queue loses the key, as typing would.
    if (keys != nullptr && keys->push(key)) keyLatency_.typed(arrival);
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
