// The last game's clip, made as the game is played, with the clip writer the desktop uses.
#include "web/page_clip.h"

#include <cstdio>
#include <exception>

#include "app/pacing.h"

namespace kestrum {
namespace {

// Where the clip's end is not known (a scripted run, or a game saved at its question), the last
// screen stays two seconds, as a scripted run's clip that ran out of keys holds its wait.
constexpr std::uint64_t questionHold = std::uint64_t{2} * defaultFramesPerSecond;
// The page's memory is fixed: a game's clip ends at about 3 MB (several minutes of play), and
// its room is made at once, so that growing never needs twice as much. One frame at scale 1 is
// far under the margin.
constexpr std::size_t longestClip = std::size_t{3} << 20;
constexpr std::size_t clipRoom = longestClip + (std::size_t{512} << 10);

}  // namespace

void PageClip::shown(std::uint64_t frame, const Screen& screen) {
  if (!clip_ || screen.mode != DisplayMode::graphics) return;
  try {
    clip_->show(frame, screen.pixels, screen.palette);
    anyShown_ = true;
    if (clip_->size() > longestClip) keep(std::nullopt);  // the game so far, and no more of it
  } catch (const std::exception& error) {
    giveUp(error);
  }
}

void PageClip::beforeScreenClear(std::optional<std::uint64_t> frame) {
  ++graphicsClears_;
  if (graphicsClears_ % 2 == 0) {
    overShown_ = true;
    return;
  }
  keep(frame);
  anyShown_ = false;
  overShown_ = false;
  try {
    clip_ = std::make_unique<ClipWriter>(ClipOptions{}, clipRoom);
  } catch (const std::exception& error) {
    giveUp(error);
  }
}

void PageClip::end(std::optional<std::uint64_t> frame, bool restarted) {
  // A game ended at its question, or after it, ends there; one given up in play keeps its last
  // screen a while, as a clip saved at the question does.
  if (!restarted || overShown_) keep(overShown_ ? frame : std::nullopt);
  clip_.reset();
  graphicsClears_ = 0;  // the next run begins with a game
}

const std::vector<std::uint8_t>& PageClip::save() {
  if (clip_ && overShown_) keep(std::nullopt);
  return kept_;
}

// The game goes on without its clip, as the window's does after a failure; the page's console
// says why.
void PageClip::giveUp(const std::exception& error) {
  std::fprintf(stderr, "kestrum: the clip of this game is given up: %s\n", error.what());
  clip_.reset();
}

void PageClip::keep(std::optional<std::uint64_t> until) {
  if (!clip_ || !anyShown_) return;
  try {
    // The question, or the farewell, as long as it stood.
    if (until) {
      clip_->finish(*until);
    } else {
      clip_->finish(UINT64_MAX, questionHold);
    }
    kept_ = clip_->bytes();  // a copy of its size: the clip's room goes with the clip
  } catch (const std::exception& error) {
    giveUp(error);
  }
  clip_.reset();
}

}  // namespace kestrum
