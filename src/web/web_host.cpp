// Pacing, drawing and keys in the page: every wait hands control back to the browser.
#include "web/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "app/pacing.h"
#include "host/title_caption.h"
#include "host/wait_loops.h"
#include "runtime/colour.h"
#include "runtime/run_time_error.h"
#include "web/page.h"

namespace kestrum {
namespace {

using std::chrono::milliseconds;

constexpr int framesPerSecond = defaultFramesPerSecond;
// The browser's timers cannot wait less than about this: a shorter wait is skipped, and the
// next absolute deadline keeps the pace.
constexpr auto shortestWait = milliseconds(4);
// A run that never waits (a script, or a machine too slow for the pace) still lets the page
// handle its events this often.
constexpr auto longestWithoutYield = milliseconds(50);

// The page counts the polls of a sleeping game from the frame schedule while it lasts.
class Asleep {
 public:
  Asleep(PageInput& input, const HostPacing& pacing) : input_(input) { input_.asleepOn = &pacing; }
  Asleep(const Asleep&) = delete;
  Asleep& operator=(const Asleep&) = delete;
  ~Asleep() { input_.asleepOn = nullptr; }

 private:
  PageInput& input_;
};

}  // namespace

WebHost::WebHost(PageInput& input, PageClip& clip, std::optional<ScriptOptions> script, bool title,
                 KeyStyle keyStyle)
    : input_(input),
      clip_(clip),
      pacing_(framesPerSecond),
      rgba_(std::size_t{pixelCount} * 4),
      titleWanted_(title),
      keyStyle_(keyStyle) {
  if (script) {
    script_.emplace(std::move(*script), [this](const std::string&, const Screen& screen) {
      stopForPage(poll_, screen);
    });
  }
}

void WebHost::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  poll_ = poll;
  input_.poll = poll;
  if (script_) {
    script_->beforePoll(poll, screen, keys);
    clip_.shown(poll, screen);  // by the polls, as a headless run's clip
    if (Clock::now() - lastYield_ > longestWithoutYield) yieldToPage(0);
    input_.typed.clear();  // the script alone types
    return;
  }
  idleUntil(pacing_.frameDeadline(), keys);
  presentFrame(screen);
}

void WebHost::afterPoll(std::uint64_t poll, const KeyText& taken) {
  if (script_) script_->afterPoll(poll, taken);
  if (!taken.empty()) page::keyTaken(poll, taken);
}

std::uint64_t WebHost::pollsWhileWaiting(std::uint64_t, const Screen& screen, KeyboardQueue& keys) {
  // A script types, stops or ends at chosen polls, and so sees each of them.
  if (script_ || !input_.typed.empty() || input_.hidden) return 0;
  // What the game drew since the last poll goes out now rather than at the deadline; then
  // nothing changes until an input, and each deadline that passes meanwhile is a poll that
  // took nothing. A hidden tab stops the time at the poll after, as it does at every poll.
  draw(screen, false);
  {
    const Asleep asleep(input_, pacing_);
    while (input_.typed.empty() && !input_.hidden) yieldUntilInput();
  }
  const std::uint64_t passed = pacing_.framesPassed(Clock::now());
  takeTyped(keys);
  return passed;
}

void WebHost::pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) {
  if (script_) return;
  runUntil(HostPacing::pauseEnd(Clock::now(), steps), screen, keys);
}

void WebHost::paletteChanged(const Screen& screen, KeyboardQueue& keys) {
  if (script_) return;
  runUntil(pacing_.paletteEntryShown(Clock::now()), screen, keys);
}

// The old run-time wrote the report to standard output and, on the console, waited for a key.
// A page has no console: its report panel takes the same bytes, and no key is asked for.
void WebHost::writeConsole(std::string_view text) {
  page::writeReport(text);
}

void WebHost::waitForKey(const Screen& screen, KeyboardQueue& keys) {
  input_.typed.clear();  // a key typed before the question does not answer it
  waitForAnswer(
      pacing_, [&] { presentFrame(screen); },
      [&] {
        const bool answered = !input_.typed.empty();
        input_.typed.clear();
        return answered;
      },
      [&](Clock::time_point wake) { idleUntil(wake, keys); });
}

void WebHost::beforeScreenClear(const Screen& screen, KeyboardQueue&) {
  clip_.beforeScreenClear();
  page::clipReady(clip_.ready());
  if (!titleWanted_) return;
  titleWanted_ = false;  // the first picture of the run only
  // The old machine cleared the sprite sheet before any frame could show it. Here it stays
  // until a key, a tap or a gamepad button; that answer is the page's, so the game's polls and
  // keys stay the old ones. The legend of the controls in force is written on what the page
  // shows, not on the game's screen.
  input_.typed.clear();
  input_.answered = false;
  input_.titleShown = true;
  page::titleShown(true);
  // Nothing changes until the answer: the page sleeps until an input comes.
  draw(captionedTitle(screen, keyStyle_), false);
  while (!input_.answered) yieldUntilInput();
  input_.titleShown = false;
  input_.typed.clear();
  page::titleShown(false);
  pacing_.startAgain();  // the game's first frame goes out at once and its schedule starts there
}

// The old machine gave the display back in text mode. A page has none: it blanks the screen
// and says that the game is over, rather than leave a frozen picture.
void WebHost::endOfProgram(const Screen& screen) {
  if (script_) {
    script_->atEnd(screen);
    // The last screen stays readable through the page, as the desktop's --dump-end writes it.
    draw(screen, true);
  }
  clip_.end(input_.restartRequested);
  page::clipReady(clip_.ready());
  if (!input_.restartRequested) page::programEnded();
}

void WebHost::runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue& keys) {
  runFramesUntil(
      pacing_, until, [&] { presentFrame(screen); },
      [&](Clock::time_point next) { idleUntil(next, keys); });
}

void WebHost::idleUntil(Clock::time_point until, KeyboardQueue& keys) {
  sitOutHiddenTab(until);
  const auto left = until - Clock::now();
  if (left >= shortestWait) {
    yieldToPage(static_cast<int>(std::chrono::duration_cast<milliseconds>(left).count()));
  } else if (Clock::now() - lastYield_ > longestWithoutYield) {
    yieldToPage(0);
  }
  sitOutHiddenTab(until);
  takeTyped(keys);
}

void WebHost::yieldToPage(int milliseconds) {
  emscripten_sleep(static_cast<unsigned>(milliseconds));
  lastYield_ = Clock::now();
  if (input_.restartRequested || input_.quitRequested) throw ProgramEnd{};
}

void WebHost::yieldUntilInput() {
  page::waitForInput();
  lastYield_ = Clock::now();
  if (input_.restartRequested || input_.quitRequested) throw ProgramEnd{};
}

// The old machine played on whatever the player did. A hidden tab cannot be seen or played,
// and the browser slows its timers anyway: the game stands still until it is shown again.
void WebHost::sitOutHiddenTab(Clock::time_point& until) {
  if (!input_.hidden) return;
  const auto hiddenAt = Clock::now();
  while (input_.hidden) yieldUntilInput();  // shown again, or another request
  const auto away = Clock::now() - hiddenAt;
  away_ += away;
  until += away;
  pacing_.timeAway(away);
  pacing_.startAgain();
}

void WebHost::presentFrame(const Screen& screen) {
  draw(screen, false);
  pacing_.frameShown(Clock::now());
  clip_.shown(clipFrame(), screen);
}

// As the window's clips: the frames of 70 a second the page showed, whatever its rate; a hidden
// tab's time, when the game stood still, is left out.
std::uint64_t WebHost::clipFrame() const {
  const auto frame = std::chrono::duration<double>(1.0 / framesPerSecond);
  return static_cast<std::uint64_t>((Clock::now() - started_ - away_) / frame);
}

void WebHost::draw(const Screen& screen, bool evenIfUnchanged) {
  // An unchanged screen is already on show: drawing it again would only cost time.
  if (!evenIfUnchanged && drawnOnce_ && screen.pixels == input_.shownPixels &&
      screen.palette == input_.shownPalette) {
    return;
  }
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb6 entry = screen.palette[i];
    colours[i] = widenLevel(entry.red) | (widenLevel(entry.green) << 8) |
                 (widenLevel(entry.blue) << 16) | 0xFF000000u;
  }
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    const std::uint32_t colour = colours[screen.pixels[i]];
    for (int byte = 0; byte < 4; ++byte) {
      rgba_[i * 4 + byte] = static_cast<std::uint8_t>(colour >> (8 * byte));
    }
  }
  page::draw(rgba_.data());
  input_.shownPixels = screen.pixels;
  input_.shownPalette = screen.palette;
  drawnOnce_ = true;
}

void WebHost::takeTyped(KeyboardQueue& keys) {
  while (!input_.typed.empty()) {
    keys.push(input_.typed.front());  // a full queue drops the key, as typing would
    input_.typed.pop_front();
  }
}

void WebHost::stopForPage(std::uint64_t poll, const Screen& screen) {
  draw(screen, true);
  input_.resumeRequested = false;
  page::stoppedAt(poll);
  while (!input_.resumeRequested) yieldUntilInput();
  input_.resumeRequested = false;
}

}  // namespace kestrum
