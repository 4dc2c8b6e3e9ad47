// The window's side of the real-time loop: SDL's events translated, the screen presented.
#include "window/window_platform.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/failure_help.h"
#include "app/quoted.h"
#include "app/window_state.h"
#include "host/frame_stats.h"
#include "host/pause_sign.h"
#include "os/native_path.h"
#include "os/program_start.h"
#include "os/user_directories.h"
#include "runtime/run_time_error.h"
#include "window/error_box.h"
#include "window/x11_display.h"

namespace kestrum {
namespace {

using std::chrono::milliseconds;

// The longest sleep of a window whose wait cannot see a stop request (no descriptor for it, as
// on Windows): the request is seen this late at most.
constexpr auto longestBlindSleep = milliseconds(250);
// How often a wait looks at the terminal too: its keys do not wake the window's wait.
constexpr auto terminalLook = milliseconds(50);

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

// When an event came, by SDL's own stamp on it in milliseconds: the time it waited in the queue
// counts towards a key's latency in the statistics.
Clock::time_point arrivalOf(const SDL_Event& event) {
  const auto now = Clock::now();
  const Uint32 waited = SDL_GetTicks() - event.common.timestamp;  // wraps around as the stamps do
  return waited < 1000 ? now - milliseconds(waited) : now;
}

WindowSettings windowSettings(const Options& options) {
  WindowSettings settings{options.scale, !options.noAspect, false, pathOf(options.drawing), {}};
  if (options.rememberWindow) {
    std::string why;
    settings.remembered = loadWindowState(stateDirectory(), why);
    if (!why.empty()) std::cerr << "kestrum: cannot read the remembered window: " << why << "\n";
  }
  settings.fullscreen = options.fullscreen.value_or(settings.remembered.fullscreen);
  settings.inStepWithDisplay = options.displayPace;
  return settings;
}

// What SDL says of the window's focus and visibility, in the loop's words.
std::optional<PlatformEvent> focusEventOf(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return PlatformEvent{
          PlatformEvent::Kind::focus, {}, event.event == SDL_WINDOWEVENT_FOCUS_GAINED, {}};
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      return PlatformEvent{PlatformEvent::Kind::visible, {}, false, {}};
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      return PlatformEvent{PlatformEvent::Kind::visible, {}, true, {}};
    default:
      return std::nullopt;
  }
}

}  // namespace

WindowPlatform::WindowPlatform(const Options& options, const ClipRequest& clip,
                               const OutputRules& rules, std::filesystem::path shotDirectory,
                               bool scripted)
    : settings_(windowSettings(options)),
      rememberWindow_(options.rememberWindow),
      gamepadsWanted_(options.gamepad),
      scripted_(scripted),
      screenshotsAsShown_(options.screenshotsAsShown),
      shotDirectory_(std::move(shotDirectory)),
      clip_(clip, rules, shotDirectory_),
      translator_(options.classicKeys ? KeyStyle::classic : KeyStyle::modern, options.clipKey,
                  options.screenshotKey),
      failureHelp_(options.failureHelp),
      dataSetPlace_(options.dataSetPlace) {
  if (options.stats) stats_.emplace();
}

bool WindowPlatform::open() {
  std::string why;
  display_ = DisplayWindow::open(settings_, why);
  if (!display_) {
    std::cerr << "kestrum: no display to open the window on (" << why
              << "); --headless runs without a display\n";
    return false;
  }
  mouse_.emplace(Clock::now());
  return true;
}

bool WindowPlatform::destroyed() const {
  return windowDestroyedFromOutside();
}

bool WindowPlatform::stopRequested() const {
  return StopSignals::requested() || destroyed();
}

void WindowPlatform::sleepUntil(Clock::time_point until) {
  // Asleep means asleep: where the wait wakes for the display's events and for a stop request
  // alike, it waits with no timeout but its own deadline.
  const bool seesEverything =
      display_ && display_->wakesOnEvents() && StopSignals::wakeDescriptor() >= 0;
  if (!seesEverything) until = std::min(until, Clock::now() + longestBlindSleep);
  if (display_) {
    // Polled, like every other wait here: SDL's waiting for events wakes itself through a
    // second X connection that can hit a window already gone, and Xlib then ends the process.
    display_->waitForEvents(until);
  } else {
    kestrum::sleepUntil(until);
  }
}

bool WindowPlatform::wakesOnEvents() const {
  // A gamepad's buttons come through SDL's own devices, which the wait does not watch.
  const bool padsIn = gamepads_ && gamepads_->connected() > 0;
  return display_ && display_->wakesOnEvents() && !padsIn;
}

Clock::time_point WindowPlatform::nextOwnChange(Clock::time_point now) const {
  auto next =
      std::min(mouse_ ? mouse_->nextChange(now) : Clock::time_point::max(), title_.nextChange(now));
  if (terminalKeys_) next = std::min(next, now + terminalLook);
  return next;
}

std::optional<PlatformEvent> WindowPlatform::nextEvent() {
  if (waiting_.empty()) gather();
  if (waiting_.empty()) return std::nullopt;
  PlatformEvent event = std::move(waiting_.front());
  waiting_.pop_front();
  return event;
}

void WindowPlatform::gather() {
  if (!display_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) translate(event);
  const auto now = Clock::now();
  if (gamepads_) {
    for (const auto& action : gamepads_->repeats(now)) queueTyped(typedKeysOf(action), now);
  }
  // A key on the terminal answers the report's question as a key in the window does.
  if (terminalKeys_ && terminalKeys_->keyTyped()) queueTyped({{Key::ofCharacter(' ')}}, now);
  if (mouse_) mouse_->update(now, display_->fullscreen());
  title_.setRecording(clip_.recording());  // a clip that failed meanwhile is no longer made
  if (const auto title = title_.change(now)) SDL_SetWindowTitle(display_->window(), title->c_str());
}

void WindowPlatform::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      waiting_.push_back({PlatformEvent::Kind::close, {}, false, {}});
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        waiting_.push_back({PlatformEvent::Kind::close, {}, false, {}});
      }
      if (const auto focus = focusEventOf(event.window)) waiting_.push_back(*focus);
      display_->windowEvent(event.window);
      display_->invalidate();  // shown, uncovered, resized: whatever it was, draw it again
      return;
    case SDL_MOUSEMOTION:
      if (mouse_) mouse_->moved(Clock::now());
      return;
    case SDL_SYSWMEVENT:
      noteSystemEvent(event, display_->window());
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      display_->contentLost();
      return;
    default:
      break;
  }
  if (gamepads_) {
    bool any = false;
    for (const auto& action : gamepads_->handle(event, Clock::now())) {
      queueTyped(typedKeysOf(action), arrivalOf(event));
      any = true;
    }
    if (any) return;
  }
  const TypedKeys typed = translator_.translate(event);
  if (!typed.keys.empty() || typed.command != ControlCommand::none) {
    queueTyped(typed, arrivalOf(event));
  }
}

void WindowPlatform::queueTyped(const TypedKeys& typed, Clock::time_point arrival) {
  waiting_.push_back({PlatformEvent::Kind::typed, typed, false, arrival});
}

bool WindowPlatform::present(const Screen& screen) {
  const bool drawn = display_->present(screen);
  // Starting the gamepads takes milliseconds: after the first frame is out, not before it. The
  // pads already plugged in are reported then, as those plugged in later are.
  if (gamepadsWanted_ && !gamepads_) gamepads_.emplace();
  return drawn;
}

void WindowPlatform::showPaused(bool paused) {
  title_.setPaused(paused);
  if (!paused) display_->invalidate();
  if (const auto title = title_.change(Clock::now())) {
    SDL_SetWindowTitle(display_->window(), title->c_str());
  }
}

// The sign is written on a copy of the picture, as the title's legend is.
bool WindowPlatform::presentPaused(const Screen& screen, bool waitsForKey) {
  return present(pausedPicture(screen, waitsForKey));
}

void WindowPlatform::carryOut(ControlCommand command, const Screen& screen) {
  if (command == ControlCommand::toggleFullscreen) display_->toggleFullscreen();
  if (command == ControlCommand::saveScreenshot) takeScreenshot(screen);
}

void WindowPlatform::writeConsole(std::string_view text) {
  // From the report on, a key typed on the terminal is the answer to its question, not text
  // for the terminal to show: no echo, in the pause before the question too.
  if (display_ && !terminalKeys_ && consoleIsTerminal()) terminalKeys_.emplace();
  // A Windows program started from the desktop has no standard output: the box shows it.
  if (outputGoesNowhere()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void WindowPlatform::runTimeError(const RunTimeError& error) {
  // The box names the data file the game failed on, and what is wrong with it.
  failureHelp_ = dataFileHelp(dataSetPlace_, error.file(), error.code()).value_or(failureHelp_);
}

void WindowPlatform::waitForConsoleKey() {
  waitForTerminalKey([this] { return stopRequested(); });
}

void WindowPlatform::close(const Screen&, const std::string& report) {
  if (stats_) {
    const bool card = display_ && display_->path() == PresentationPath::graphicsCard;
    std::cerr << statsLine(stats_->summary(), processCpuSeconds(),
                           card ? "graphics card" : "processor")
              << std::flush;
  }
  if (destroyed()) {
    std::cerr << "kestrum: the window was destroyed by another program; the game ends\n";
  } else if (display_) {
    // Started from the desktop, nobody sees standard output: the report also goes in a box.
    // A scripted run has nobody to close the box, and would wait for ever.
    if (rememberWindow_) saveWindowState();
    if (!report.empty() && !outputIsTerminal() && !scripted_) showReportInBox(report);
  }
  terminalKeys_.reset();
  gamepads_.reset();
  display_.reset();  // the window closes; the terminal keeps what was printed there
}

void WindowPlatform::showReportInBox(const std::string& report) {
  // The window closes first and SDL's video with it: the box, in a process of its own, opens a
  // display connection of its own, and nothing is left that the two could share.
  gamepads_.reset();
  display_.reset();
  showMessageBox(errorBoxTitle, errorBoxText(failureHelp_, report));
}

void WindowPlatform::saveWindowState() const {
  std::string why;
  if (!kestrum::saveWindowState(stateDirectory(), display_->state(), why)) {
    std::cerr << "kestrum: cannot remember the window's size: " << why << "\n";
  }
}

void WindowPlatform::toggle(std::uint64_t frame, const Screen& screen) {
  const bool before = clip_.recording();
  clip_.toggle(screen, frame);
  if (clip_.recording() == before) return;  // refused, as standard error says
  const std::string name = utf8Name(nativePath(clip_.path()).filename());
  std::error_code unknown;
  const bool saved = before && std::filesystem::exists(nativePath(clip_.path()), unknown);
  title_.notice(!before ? "recording " + name
                : saved ? "saved " + name
                        : "clip not saved",
                Clock::now());
}

void WindowPlatform::takeScreenshot(const Screen& screen) {
  if (shotDirectory_.empty()) {
    std::cerr << "kestrum: cannot save a screenshot: the directory kestrum was started in is "
                 "gone\n";
    return;
  }
  try {
    const ScreenshotShape shape =
        screenshotsAsShown_ ? shapeAsShown(display_->shownWidth(), display_->fourByThree())
                            : ScreenshotShape{};
    const auto path = saveScreenshot(screen, shotDirectory_, shape);
    std::cerr << "kestrum: screenshot saved to " << kestrum::inQuotes(utf8Name(path), 400) << "\n";
    title_.notice("saved " + utf8Name(path.filename()), Clock::now());
  } catch (const std::exception& error) {
    std::cerr << "kestrum: cannot save a screenshot: " << error.what() << "\n";
    title_.notice("screenshot not saved", Clock::now());
  }
}

}  // namespace kestrum
