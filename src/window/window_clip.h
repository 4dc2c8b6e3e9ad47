// The window's clips: --clip from the run's first frame, or F9 to F9. Their frames are the
// screens the window shows, numbered by the real-time loop's clock (70 a second of the time the
// game ran), so that the game's pauses and the palette load are in them as they were seen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/clip_recorder.h"
#include "os/output_file.h"
#include "runtime/screen.h"

namespace kestrum {

class WindowClip {
 public:
  // The request's starter is empty in a build that makes no clips. With the request's file the
  // clip is begun here (throws std::runtime_error when it cannot be written); F9's clips go in
  // `directory`, named as the screenshots are. Both are written by `rules`.
  WindowClip(const ClipRequest& request, OutputRules rules, std::filesystem::path directory);

  // F9: starts a clip with this screen, or ends the one that runs; says so on standard error.
  // The first F9 after a clip failed on its way only says that it had stopped: it was meant to
  // end that clip, not to begin another.
  void toggle(const Screen& screen, std::uint64_t frame);
  // Whether an F9 clip is being made, and the file it goes to (or went to, once ended).
  bool recording() const { return clip_ != nullptr && !named_; }
  const std::string& path() const { return path_; }
  // The screen as the window shows it from `frame` on.
  void shown(const Screen& screen, std::uint64_t frame);
  // The graphics screen is about to be cleared: a --clip of the last game begins anew.
  void beforeScreenClear();
  // The run ends: the clip is put in place, also when a signal stopped the run (and then named).
  void end(const Screen& screen, std::uint64_t frame, bool stoppedBySignal);

 private:
  std::uint64_t frameOf(std::uint64_t frame) const { return frame - since_; }
  void begin(const OutputRules& rules);
  void finish(const Screen& screen, std::uint64_t frame);
  void fail(const std::exception& error);

  ClipStarter start_;
  ClipOptions options_;
  OutputRules rules_;
  std::filesystem::path directory_;
  bool named_ = false;     // --clip FILE: from the first frame to the end
  bool lastGame_ = false;  // --clip-last-game
  int graphicsClears_ = 0;
  std::unique_ptr<ClipRecorder> clip_;
  std::string path_;
  bool waiting_ = false;         // begun, with no frame yet: its time starts at the first
  bool failedOnItsWay_ = false;  // an F9 clip failed after it began, and no F9 came since
  std::uint64_t since_ = 0;
};

}  // namespace kestrum
