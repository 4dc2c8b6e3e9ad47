// F9's clip: started and stopped by the player, its frames the screens the window shows, at the
// window's own time, so that pauses and the palette load are in it as they were seen.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/clip_recorder.h"
#include "os/output_file.h"
#include "runtime/screen.h"

namespace kestrum {

class WindowClip {
 public:
  using Clock = std::chrono::steady_clock;

  // `start` is empty in a build that makes no clips; clips go in `directory`, named as the
  // screenshots are, by `rules`, shaped by `options` (--clip-scale and the others).
  WindowClip(ClipStarter start, ClipOptions options, OutputRules rules,
             std::filesystem::path directory);

  bool recording() const { return clip_ != nullptr; }
  // Starts a clip with this screen, or ends the one that runs; says so on standard error.
  void toggle(const Screen& screen, Clock::time_point now);
  // The screen as the window shows it from `now` on.
  void shown(const Screen& screen, Clock::time_point now);
  // The run ends: the clip is put in place, or dropped when a signal stopped the run.
  void end(const Screen& screen, Clock::time_point now, bool stoppedBySignal);

 private:
  std::uint64_t frameAt(Clock::time_point now) const;
  void finish(const Screen& screen, Clock::time_point now);
  void fail(const std::exception& error);

  ClipStarter start_;
  ClipOptions options_;
  OutputRules rules_;
  std::filesystem::path directory_;
  std::unique_ptr<ClipRecorder> clip_;
  std::string path_;
  Clock::time_point since_;
};

}  // namespace kestrum
