// The page's side of the real-time loop: waits handed to the browser, the canvas drawn.
#include "web/page_platform.h"

#include <array>
#include <chrono>

#include "app/failure_help.h"
#include "os/web/memory_files.h"
#include "runtime/colour.h"
#include "runtime/run_time_error.h"
#include "web/page.h"

namespace kestrum {
namespace {

using std::chrono::milliseconds;

// The browser's timers cannot wait less than about this: a shorter wait only lets the browser
// handle its events, and the next absolute deadline keeps the pace.
constexpr auto shortestWait = milliseconds(4);

}  // namespace

PagePlatform::PagePlatform(PageInput& input, PageClip& clip, bool scripted)
    : input_(input), clip_(clip), scripted_(scripted), rgba_(std::size_t{pixelCount} * 4) {}

void PagePlatform::sleepUntil(Clock::time_point until) {
  if (until == Clock::time_point::max()) {
    // After a game over the game sleeps without a deadline only at its question, until a key.
    if (clip_.gameOver() && !questionSaid_ && !paused_) {
      questionSaid_ = true;
      page::announce("The game is over. Will du Play again (J/N): J plays again, N ends.");
    }
    page::waitForInput(-1);
  } else {
    const auto left = until - Clock::now();
    const auto wait =
        left < shortestWait ? milliseconds(0) : std::chrono::duration_cast<milliseconds>(left);
    page::waitForInput(static_cast<int>(wait.count()));
  }
}

std::optional<PlatformEvent> PagePlatform::nextEvent() {
  if (input_.events.empty()) return std::nullopt;
  PlatformEvent event = std::move(input_.events.front());
  input_.events.erase(input_.events.begin());
  return event;
}

bool PagePlatform::present(const Screen& screen) {
  if (!scripted_) page::waitForAnimationFrame();
  return draw(screen, false);
}

std::optional<double> PagePlatform::refreshRate() const {
  const double rate = page::refreshRate();
  if (scripted_ || rate <= 0) return std::nullopt;
  return rate;
}

bool PagePlatform::showing(const Screen& screen) const {
  return input_.drawnOnce && screen.pixels == input_.shownPixels &&
         screen.palette == input_.shownPalette;
}

void PagePlatform::showPaused(bool paused) {
  paused_ = paused;
  page::showPaused(paused, false);
}

bool PagePlatform::presentPaused(const Screen& screen, bool waitsForKey) {
  page::showPaused(true, waitsForKey);
  return draw(screen, false);
}

void PagePlatform::showTitle(bool shown) {
  page::titleShown(shown);
}

void PagePlatform::keyTaken(std::uint64_t poll, std::string_view text) {
  page::keyTaken(poll, text);
}

// The old run-time wrote the report to standard output and, on the console, waited for a key.
// A page has no console: its report panel takes the same bytes, and no key is asked for.
void PagePlatform::writeConsole(std::string_view text) {
  page::writeReport(text);
}

// The old machine gave the display back in text mode. A page has none: it blanks the screen
// and says that the game is over, rather than leave a frozen picture.
void PagePlatform::close(const Screen& screen, const std::string& report) {
  // As the desktop's error box: which file is missing and what to do, above the report.
  if (!report.empty()) {
    std::vector<std::string> missing;
    for (const char* name : dataFileNames) {
      if (!MemoryFiles::ofPage().contains(name)) missing.emplace_back(name);
    }
    page::showFailureHelp(dataSetHelp(input_.dataPlace, missing, DataSetChoice::page));
  }
  // The last screen of a scripted run stays readable through the page, as the desktop's
  // --dump-end writes it.
  if (scripted_) draw(screen, true);
  if (!input_.restartRequested) page::programEnded();
}

void PagePlatform::beforeScreenClear(std::optional<std::uint64_t> frame) {
  clip_.beforeScreenClear(frame);
  if (!clip_.gameOver()) questionSaid_ = false;  // a new game, with a question of its own
  page::clipReady(clip_.ready());
}

void PagePlatform::end(std::optional<std::uint64_t> frame, const Screen&, bool) {
  clip_.end(frame, input_.restartRequested);
  page::clipReady(clip_.ready());
}

void PagePlatform::stopAt(std::uint64_t poll, const Screen& screen) {
  draw(screen, true);
  input_.resumeRequested = false;
  page::stoppedAt(poll);
  while (!input_.resumeRequested) waitForInput();
  input_.resumeRequested = false;
}

void PagePlatform::waitForInput() {
  page::waitForInput(-1);
  if (input_.restartRequested) throw ProgramEnd{};
}

bool PagePlatform::draw(const Screen& screen, bool evenIfUnchanged) {
  // An unchanged screen is already on show: drawing it again would only cost time.
  if (!evenIfUnchanged && showing(screen)) return false;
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
  input_.drawnOnce = true;
  return true;
}

}  // namespace kestrum
