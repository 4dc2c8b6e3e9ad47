// The host that shows the game in a desktop window, paced by the frame clock.
#include "window/window_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/failure_help.h"
#include "app/quoted.h"
#include "app/window_state.h"
#include "host/focus_pause.h"
#include "host/host_pacing.h"
#include "host/title_caption.h"
#include "host/title_hold.h"
#include "host/wait_loops.h"
#include "os/native_path.h"
#include "os/program_start.h"
#include "os/stop_signals.h"
#include "os/terminal.h"
#include "os/user_directories.h"
#include "runtime/run_time_error.h"
#include "window/display_window.h"
#include "window/error_box.h"
#include "window/frame_stats.h"
#include "window/gamepads.h"
#include "window/key_translation.h"
#include "window/mouse_arrow.h"
#include "window/screenshot.h"
#include "window/window_clip.h"
#include "window/window_focus.h"
#include "window/window_title.h"
#include "window/x11_display.h"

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

// When an event came, by SDL's own stamp on it in milliseconds: the time it waited in the queue
// counts towards a key's latency in the statistics.
Clock::time_point arrivalOf(const SDL_Event& event) {
  const auto now = Clock::now();
  const Uint32 waited = SDL_GetTicks() - event.common.timestamp;  // wraps around as the stamps do
  return waited < 1000 ? now - milliseconds(waited) : now;
}

// While the game waits for the focus, it looks at the events less often: nothing is due.
constexpr auto pausedSleep = milliseconds(50);
// The longest sleep of a window with nothing due: a stop signal that does not cut the wait short
// is seen this late at most.
constexpr auto quietSleep = milliseconds(250);
// How often a wait looks at the terminal too: its keys do not wake the window's wait.
constexpr auto terminalLook = milliseconds(50);
// How long "Ok, ByE!" stays in the window after the last answer: time to read two words.
constexpr auto farewellTime = milliseconds(1000);

WindowSettings windowSettings(const Options& options) {
  WindowSettings settings{options.scale, !options.noAspect, false, pathOf(options.drawing), {}};
  if (options.rememberWindow) {
    std::string why;
    settings.remembered = loadWindowState(stateDirectory(), why);
    if (!why.empty()) std::cerr << "kestrum: cannot read the remembered window: " << why << "\n";
  }
  settings.fullscreen = options.fullscreen.value_or(settings.remembered.fullscreen);
  return settings;
}

// Screenshots and F9's clips go where the player looks for pictures.
std::filesystem::path picturesPlace(const std::filesystem::path& startDirectory) {
  return screenshotDirectory(startDirectory, startedInTerminal(), nativePath(homeDirectory()),
                             nativePath(picturesDirectory()));
}

// The window makes a --clip itself, at its own time: the scripted run only counts polls.
ScriptOptions withoutClip(ScriptOptions script) {
  script.clip.file.reset();
  return script;
}

class WindowHost final : public Host {
 public:
  WindowHost(const Options& options, ScriptOptions script, ScreenDumper dump,
             const std::filesystem::path& startDirectory)
      : settings_(windowSettings(options)),
        rememberWindow_(options.rememberWindow),
        gamepadsWanted_(options.gamepad),
        // Before script_ takes `script`.
        titleWanted_(titleHolds(options.title, options.keysFile.has_value(), script)),
        scripted_(scriptDriven(options.keysFile.has_value(), script)),
        screenshotsAsShown_(options.screenshotsAsShown),
        shotDirectory_(picturesPlace(startDirectory)),
        clip_(script.clip, script.outputRules, shotDirectory_),
        script_(withoutClip(std::move(script)), std::move(dump)),
        pacing_(options.fps),
        keyStyle_(options.classicKeys ? KeyStyle::classic : KeyStyle::modern),
        translator_(keyStyle_, options.clipKey, options.screenshotKey),
        focus_(options.focusPause),
        failureHelp_(options.failureHelp),
        dataSetPlace_(options.dataSetPlace) {
    if (options.stats) stats_.emplace();
  }

  // The old program cleared the text screen it was started from. A window leaves the terminal
  // as it was: what is there (a build's log, the commands typed) is the user's, and the game
  // is shown elsewhere.
  void clearTextScreen() override {}
  bool openGraphicsDisplay() override;
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override;
  void afterPoll(std::uint64_t poll, const KeyText& taken) override {
    if (!taken.empty()) keyLatency_.taken();
    script_.afterPoll(poll, taken);
  }
  std::uint64_t pollsWhileWaiting(std::uint64_t poll, const Screen& screen,
                                  KeyboardQueue& keys) override;
  void pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) override {
    runUntil(HostPacing::pauseEnd(Clock::now(), steps), screen, &keys);
  }
  void paletteChanged(const Screen& screen, KeyboardQueue& keys) override;
  void beforeScreenClear(const Screen& screen, KeyboardQueue& keys) override;
  bool consoleAttached() const override { return consoleIsTerminal(); }
  bool outputIsConsole() const override { return outputIsTerminal(); }
  void writeConsole(std::string_view text) override {
    report_ += text;  // only the run-time error report goes to the console
    // From the report on, a key typed on the terminal is the answer to its question, not text
    // for the terminal to show: no echo, in the pause before the question too.
    if (display_ && !terminalKeys_ && consoleIsTerminal()) terminalKeys_.emplace();
    // A Windows program started from the desktop has no standard output: the box shows it.
    if (outputGoesNowhere()) return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  void waitForKey(const Screen& screen, KeyboardQueue& keys) override;
  void runTimeError(const RunTimeError& error) override {
    // The box names the data file the game failed on, and what is wrong with it.
    failureHelp_ = dataFileHelp(dataSetPlace_, error.file(), error.code()).value_or(failureHelp_);
  }
  void endOfProgram(const Screen& screen) override;

 private:
  // Presents a frame at each deadline up to `until`, and returns at `until`.
  void runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys);
  // Sleeps until `until`, handling the window's events as they come; ends the run when asked.
  void idleUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys);
  // Shows what was drawn when its deadline has come, and the very first frame at once.
  void presentIfDue(const Screen& screen) {
    if (pacing_.frameDue(Clock::now())) presentFrame(screen);
  }
  // Shows the frames until a key or a gamepad button, which the game does not see.
  void waitForAnswer(const Screen& screen);
  void presentFrame(const Screen& screen);
  // When a wait that would wake at `wake` for its frames need wake: later, when the window shows
  // `screen` already and no event can come that the wait would not wake for.
  Clock::time_point quietUntil(Clock::time_point wake, const Screen& screen) const;
  // Handles the waiting events. Typed keys go into `keys` when there is one; returns how many
  // keys were typed (Ctrl-Break is none).
  int pumpEvents(const Screen& screen, KeyboardQueue* keys);
  int handle(const SDL_Event& event, const Screen& screen, KeyboardQueue* keys);
  // Carries out what a key or a gamepad typed; how many keys that was.
  int apply(const TypedKeys& typed, const Screen& screen, KeyboardQueue* keys,
            Clock::time_point arrival);
  void takeScreenshot(const Screen& screen);
  // F9: a clip begun or ended, and the title says so.
  void toggleClip(const Screen& screen);
  // "Ok, ByE!" stays in the window a moment, unless a key or a stop ends it sooner.
  void showFarewell(const Screen& screen);
  // When a wait for `wake` must look again, with the terminal's keys watched.
  Clock::time_point withTerminalLook(Clock::time_point wake) const {
    return terminalKeys_ ? std::min(wake, Clock::now() + terminalLook) : wake;
  }
  // The sprite sheet waits as the title until a key, which the game never sees.
  void showTitle(const Screen& screen);
  // While the window has no focus or is minimised, the game waits here, at its key poll.
  void waitWhilePaused(const Screen& screen);
  void saveWindowState() const;
  // The run-time error's report in a box, once the window has closed; a stop signal closes the
  // box too.
  void showReportInBox(const Screen& screen);

  bool stopping() const {
    return closed_ || StopSignals::requested() || windowDestroyedFromOutside();
  }
  void endIfStopping() const {
    if (stopping()) throw ProgramEnd{};
  }

  WindowSettings settings_;
  bool rememberWindow_;
  bool gamepadsWanted_;
  bool titleWanted_;
  bool scripted_;  // nobody is there to close a box
  bool screenshotsAsShown_;
  std::filesystem::path shotDirectory_;  // empty when the start directory is gone
  WindowClip clip_;  // --clip's or F9's; before script_ takes the options it is made from
  ScriptedRun script_;
  StopSignals signals_;
  HostPacing pacing_;  // the frame schedule starts at the first present
  KeyStyle keyStyle_;
  KeyTranslator translator_;
  FocusPause focus_;
  std::optional<FrameStats> stats_;
  KeyLatency keyLatency_;
  std::unique_ptr<DisplayWindow> display_;
  // After the display: they are let go before SDL is.
  std::optional<Gamepads> gamepads_;
  std::optional<MouseArrow> mouse_;
  WindowTitle title_;
  std::optional<TerminalKeys> terminalKeys_;  // the report's question, asked on a terminal
  std::string failureHelp_;
  std::string dataSetPlace_;
  std::string report_;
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
  mouse_.emplace(Clock::now());
  pacing_.startAgain();
  return true;
}

void WindowHost::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  keyLatency_.queueHolds(keys.size());
  const std::size_t before = keys.size();
  script_.beforePoll(poll, screen, keys);
  for (std::size_t added = before; added < keys.size(); ++added) keyLatency_.scripted();
  endIfStopping();
  if (!display_) return;
  waitWhilePaused(screen);
  // The frame just drawn goes out first, then the wait: a key that comes during the wait is
  // taken by this poll and shown at the next deadline, not one frame later.
  presentIfDue(screen);
  idleUntil(pacing_.frameDeadline(), screen, &keys);
}

std::uint64_t WindowHost::pollsWhileWaiting(std::uint64_t, const Screen& screen,
                                            KeyboardQueue& keys) {
  // A script types, dumps or stops at chosen polls: it sees each of them, as it always did.
  if (!display_ || scripted_) return 0;
  endIfStopping();
  if (focus_.paused()) return 0;  // the poll's own wait sits it out
  presentIfDue(screen);
  // Asleep until an event, or until something the window does by itself is due; each frame
  // deadline that passes meanwhile is a poll that took nothing.
  for (;;) {
    const auto deadline = pacing_.frameDeadline();
    const auto wake = quietUntil(deadline, screen);
    if (wake <= deadline) break;  // the frames are needed: the polls go one by one
    display_->waitForEvents(wake);
    pumpEvents(screen, &keys);
    endIfStopping();
    if (!keys.empty() || focus_.paused()) break;
  }
  const std::uint64_t passed = pacing_.framesPassed(Clock::now());
  if (passed > 0 && stats_) stats_->slept();
  return passed;
}

void WindowHost::paletteChanged(const Screen& screen, KeyboardQueue& keys) {
  runUntil(pacing_.paletteEntryShown(Clock::now()), screen, &keys);
}

void WindowHost::waitForKey(const Screen& screen, KeyboardQueue&) {
  if (!display_) {
    waitForTerminalKey([this] { return stopping(); });
    endIfStopping();
    return;
  }
  pumpEvents(screen, nullptr);  // a key typed before the question does not answer it
  if (terminalKeys_) terminalKeys_->dropTyped();
  waitForAnswer(screen);
}

void WindowHost::waitForAnswer(const Screen& screen) {
  // Polled, like every other wait here: SDL's waiting for events wakes itself through a second
  // X connection that can hit a window already gone, and Xlib then ends the process.
  endIfStopping();
  kestrum::waitForAnswer(
      pacing_, [&] { presentFrame(screen); },
      [&] {
        const bool windowKey = pumpEvents(screen, nullptr) > 0;
        return windowKey || (terminalKeys_ && terminalKeys_->keyTyped());
      },
      [&](Clock::time_point wake) {
        const auto until = quietUntil(wake, screen);
        if (until > wake && stats_) stats_->slept();  // past the frame's deadline
        display_->waitForEvents(withTerminalLook(until));
        endIfStopping();
      });
}

Clock::time_point WindowHost::quietUntil(Clock::time_point wake, const Screen& screen) const {
  // A gamepad's buttons come through SDL's own devices, which the wait does not watch.
  const bool padsIn = gamepads_ && gamepads_->connected() > 0;
  if (!display_->wakesOnEvents() || padsIn) return wake;
  if (!focus_.hidden() && !display_->showing(screen)) return wake;
  const auto now = Clock::now();
  const auto arrow = mouse_ ? mouse_->nextChange(now) : Clock::time_point::max();
  return std::max(wake, std::min(now + quietSleep, arrow));
}

void WindowHost::beforeScreenClear(const Screen& screen, KeyboardQueue&) {
  clip_.beforeScreenClear();
  if (!titleWanted_ || !display_) return;
  titleWanted_ = false;  // the first picture of the run only
  showTitle(screen);
}

void WindowHost::showTitle(const Screen& screen) {
  // The old machine cleared the sprite sheet before any frame could show it. Here it stays
  // until a key; that key is the window's, so the game's polls and keys stay the old ones. The
  // legend of the controls in force is written on what the window shows, not on the game's
  // screen.
  waitForAnswer(captionedTitle(screen, keyStyle_));
  endIfStopping();
  pacing_.startAgain();  // the game's first frame goes out at once and its schedule starts there
}

void WindowHost::waitWhilePaused(const Screen& screen) {
  if (!focus_.paused()) return;
  // The old machine played on whatever else happened on it. Here the game's time stops at this
  // poll: nothing is drawn while the window is hidden, keys typed meanwhile are dropped.
  title_.setPaused(true);
  while (focus_.paused()) {
    pumpEvents(screen, nullptr);
    endIfStopping();
    if (!focus_.hidden()) display_->present(screen);  // uncovered while unfocused: drawn again
    display_->waitForEvents(quietUntil(Clock::now() + pausedSleep, screen));
  }
  title_.setPaused(false);
  display_->invalidate();
  if (stats_) stats_->slept();
  pacing_.startAgain();  // on from here, without catching up the time away
}

void WindowHost::endOfProgram(const Screen& screen) {
  if (stats_) {
    const bool card = display_ && display_->path() == PresentationPath::graphicsCard;
    std::cerr << statsLine(stats_->summary(), processCpuSeconds(),
                           card ? "graphics card" : "processor")
              << std::flush;
  }
  // Ended by the game itself, after its farewell; not by a stop, a quit key or an error.
  if (display_ && !scripted_ && report_.empty() && !stopping()) showFarewell(screen);
  script_.atEnd(screen, StopSignals::requested());
  clip_.end(screen, Clock::now(), StopSignals::requested());
  if (windowDestroyedFromOutside()) {
    std::cerr << "kestrum: the window was destroyed by another program; the game ends\n";
  } else if (display_) {
    // Started from the desktop, nobody sees standard output: the report also goes in a box.
    // A scripted run has nobody to close the box, and would wait for ever.
    if (rememberWindow_) saveWindowState();
    if (!report_.empty() && !outputIsTerminal() && !scripted_) showReportInBox(screen);
  }
  terminalKeys_.reset();
  gamepads_.reset();
  display_.reset();  // the window closes; the terminal keeps what was printed there
}

void WindowHost::showFarewell(const Screen& screen) {
  // The old program gave the display back right after "Ok, ByE!", which wiped it at once: the
  // farewell was never seen. The window keeps it up for a moment; any key closes it sooner.
  const auto until = Clock::now() + farewellTime;
  pumpEvents(screen, nullptr);  // the answer's own events are not a key to skip with
  for (;;) {
    if (pacing_.frameDue(Clock::now())) presentFrame(screen);
    if (pumpEvents(screen, nullptr) > 0 || stopping()) return;
    const auto now = Clock::now();
    if (now >= until) return;
    display_->waitForEvents(std::min(HostPacing::nextLook(now, pacing_.frameDeadline()), until));
  }
}

void WindowHost::showReportInBox(const Screen&) {
  // The window closes first and SDL's video with it: the box, in a process of its own, opens a
  // display connection of its own, and nothing is left that the two could share.
  gamepads_.reset();
  display_.reset();
  showMessageBox(errorBoxTitle, errorBoxText(failureHelp_, report_));
}

void WindowHost::saveWindowState() const {
  std::string why;
  if (!kestrum::saveWindowState(stateDirectory(), display_->state(), why)) {
    std::cerr << "kestrum: cannot remember the window's size: " << why << "\n";
  }
}

void WindowHost::runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys) {
  if (!display_) {
    idleUntil(until, screen, keys);
    return;
  }
  runFramesUntil(
      pacing_, until, [&] { presentFrame(screen); },
      [&](Clock::time_point next) { idleUntil(next, screen, keys); });
}

void WindowHost::idleUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys) {
  kestrum::idleUntil(
      until,
      [&] {
        pumpEvents(screen, keys);
        endIfStopping();
      },
      [&](Clock::time_point wake) {
        if (display_) {
          display_->waitForEvents(wake);
        } else {
          sleepUntil(wake);
        }
      });
}

void WindowHost::presentFrame(const Screen& screen) {
  const bool drawn = !focus_.hidden() && display_->present(screen);  // minimised: nothing
  const auto now = Clock::now();
  if (stats_) {
    stats_->frameShown(now, drawn);
    keyLatency_.presented(now, *stats_);
  }
  pacing_.frameShown(now);
  clip_.shown(screen, now);
  // Starting the gamepads takes milliseconds: after the first frame is out, not before it. The
  // pads already plugged in are reported then, as those plugged in later are.
  if (gamepadsWanted_ && !gamepads_) gamepads_.emplace();
}

int WindowHost::pumpEvents(const Screen& screen, KeyboardQueue* keys) {
  if (!display_) return 0;
  int typed = 0;
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) typed += handle(event, screen, keys);
  const auto now = Clock::now();
  if (gamepads_) {
    for (const auto& action : gamepads_->repeats(now)) {
      typed += apply(typedKeysOf(action), screen, keys, now);
    }
  }
  if (mouse_) mouse_->update(now, display_->fullscreen());
  title_.setRecording(clip_.recording());  // a clip that failed meanwhile is no longer made
  if (const auto title = title_.change(now)) SDL_SetWindowTitle(display_->window(), title->c_str());
  return typed;
}

int WindowHost::handle(const SDL_Event& event, const Screen& screen, KeyboardQueue* keys) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      return 0;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      noteWindowEvent(focus_, event.window);
      display_->windowEvent(event.window);
      display_->invalidate();  // shown, uncovered, resized: whatever it was, draw it again
      return 0;
    case SDL_MOUSEMOTION:
      if (mouse_) mouse_->moved(Clock::now());
      return 0;
    case SDL_SYSWMEVENT:
      noteSystemEvent(event, display_->window());
      return 0;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      display_->contentLost();
      return 0;
    default:
      break;
  }
  if (gamepads_) {
    int count = 0;
    for (const auto& action : gamepads_->handle(event, Clock::now())) {
      count += apply(typedKeysOf(action), screen, keys, arrivalOf(event));
    }
    if (count > 0) return count;
  }
  return apply(translator_.translate(event), screen, keys, arrivalOf(event));
}

int WindowHost::apply(const TypedKeys& typed, const Screen& screen, KeyboardQueue* keys,
                      Clock::time_point arrival) {
  if (typed.command == ControlCommand::toggleFullscreen) display_->toggleFullscreen();
  if (typed.command == ControlCommand::saveScreenshot) takeScreenshot(screen);
  if (typed.command == ControlCommand::toggleClip) toggleClip(screen);
  if (typed.command == ControlCommand::quit) closed_ = true;  // as closing the window does
  int count = 0;
  for (const Key& key : typed.keys) {
    // A full queue loses the key, as typing would.
    if (keys != nullptr && keys->push(key)) keyLatency_.typed(arrival);
    if (!key.ctrlBreak) ++count;
  }
  return count;
}

void WindowHost::toggleClip(const Screen& screen) {
  const bool before = clip_.recording();
  clip_.toggle(screen, Clock::now());
  if (clip_.recording() == before) return;  // refused, as standard error says
  const std::string name = utf8Name(nativePath(clip_.path()).filename());
  std::error_code unknown;
  const bool saved = before && std::filesystem::exists(nativePath(clip_.path()), unknown);
  title_.notice(!before ? "recording " + name
                : saved ? "saved " + name
                        : "clip not saved",
                Clock::now());
}

void WindowHost::takeScreenshot(const Screen& screen) {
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

}  // namespace

std::unique_ptr<Host> makeWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory) {
  expectEndDump(script.dumpEnd.has_value());
  return std::make_unique<WindowHost>(options, std::move(script), std::move(dump),
                                      nativePath(startDirectory));
}

}  // namespace kestrum
