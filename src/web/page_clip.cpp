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

}  // namespace

void PageClip::shown(std::uint64_t frame, const Screen& screen) {
  if (!clip_ || screen.mode != DisplayMode::graphics) return;
  try {
    clip_->show(frame, screen.pixels, screen.palette);
    anyShown_ = true;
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
    clip_ = std::make_unique<ClipWriter>(ClipOptions{});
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
    kept_ = clip_->bytes();
  } catch (const std::exception& error) {
    giveUp(error);
  }
  clip_.reset();
}

}  // namespace kestrum
