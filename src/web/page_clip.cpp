// The last game's clip, made as the game is played, with the clip writer the desktop uses.
#include "web/page_clip.h"

#include <cstdio>
#include <exception>

#include "app/pacing.h"

namespace kestrum {
namespace {

// The last screen, the question, stays two seconds, as a scripted run's clip that ran out of
// keys holds its wait.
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
    if (clip_->size() > longestClip) keep();  // the game so far, and no more of it
  } catch (const std::exception& error) {
    giveUp(error);
  }
}

void PageClip::beforeScreenClear() {
  ++graphicsClears_;
  if (graphicsClears_ % 2 == 0) {
    overShown_ = true;
    return;
  }
  keep();
  anyShown_ = false;
  overShown_ = false;
  try {
    clip_ = std::make_unique<ClipWriter>(ClipOptions{}, clipRoom);
  } catch (const std::exception& error) {
    giveUp(error);
  }
}

void PageClip::end(bool restarted) {
  if (!restarted || overShown_) keep();
  clip_.reset();
  graphicsClears_ = 0;  // the next run begins with a game
}

const std::vector<std::uint8_t>& PageClip::save() {
  if (clip_ && overShown_) keep();
  return kept_;
}

// The game goes on without its clip, as the window's does after a failure; the page's console
// says why.
void PageClip::giveUp(const std::exception& error) {
  std::fprintf(stderr, "kestrum: the clip of this game is given up: %s\n", error.what());
  clip_.reset();
}

void PageClip::keep() {
  if (!clip_ || !anyShown_) return;
  try {
    clip_->finish(UINT64_MAX, questionHold);
    kept_ = clip_->bytes();  // a copy of its size: the clip's room goes with the clip
  } catch (const std::exception& error) {
    giveUp(error);
  }
  clip_.reset();
}

}  // namespace kestrum
