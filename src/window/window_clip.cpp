// F9's clip, written through the clip writer the program hands the window.
#include "window/window_clip.h"

#include <iostream>

#include "app/pacing.h"
#include "app/protected_output.h"
#include "os/native_path.h"
#include "window/screenshot.h"

namespace kestrum {

WindowClip::WindowClip(ClipStarter start, ClipOptions options, OutputRules rules,
                       std::filesystem::path directory)
    : start_(std::move(start)),
      options_(options),
      rules_(std::move(rules)),
      directory_(std::move(directory)) {}

// The clip counts frames of 70 a second from its start, whatever the window's rate.
std::uint64_t WindowClip::frameAt(Clock::time_point now) const {
  const auto frame = std::chrono::duration<double>(1.0 / defaultFramesPerSecond);
  return static_cast<std::uint64_t>((now - since_) / frame);
}

void WindowClip::toggle(const Screen& screen, Clock::time_point now) {
  if (clip_) {
    finish(screen, now);
    return;
  }
  if (!start_) {
    std::cerr << "kestrum: cannot make a clip: this build of kestrum makes no clips\n";
    return;
  }
  if (directory_.empty()) {
    std::cerr << "kestrum: cannot make a clip: the directory kestrum was started in is gone\n";
    return;
  }
  path_ = utf8Name(freeScreenshotPath(directory_, ".gif"));
  try {
    clip_ = start_(path_, options_, rules_);
    since_ = now;
    clip_->show(0, screen.pixels, screen.palette);
    std::cerr << "kestrum: making a clip in " << path_ << " (F9 ends it)\n";
  } catch (const std::exception& error) {
    fail(error);
  }
}

void WindowClip::shown(const Screen& screen, Clock::time_point now) {
  if (!clip_ || screen.mode != DisplayMode::graphics) return;
  try {
    clip_->show(frameAt(now), screen.pixels, screen.palette);
  } catch (const std::exception& error) {
    fail(error);  // the game goes on without the clip
  }
}

void WindowClip::finish(const Screen& screen, Clock::time_point now) {
  try {
    const std::uint64_t frame = frameAt(now);
    if (screen.mode == DisplayMode::graphics) clip_->show(frame, screen.pixels, screen.palette);
    clip_->finish(frame + 1);
    clip_.reset();
    std::cerr << "kestrum: clip saved to " << path_ << "\n";
  } catch (const std::exception& error) {
    fail(error);
  }
}

void WindowClip::end(const Screen& screen, Clock::time_point now, bool stoppedBySignal) {
  if (!clip_) return;
  if (stoppedBySignal) {
    clip_.reset();
    std::cerr << "kestrum: stopped by a signal; the clip " << path_ << " is not written\n";
    return;
  }
  finish(screen, now);
}

void WindowClip::fail(const std::exception& error) {
  clip_.reset();  // its temporary file goes with it
  if (const auto* refused = dynamic_cast<const ProtectedFileError*>(&error)) {
    std::cerr << "kestrum: " << protectedOutputMessage(path_, *refused) << "\n";
    return;
  }
  std::cerr << "kestrum: cannot make the clip " << path_ << ": " << error.what() << "\n";
}

}  // namespace kestrum
