// What the scripted run hands the run's screens to when a clip is asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/clip_options.h"
#include "os/output_file.h"
#include "runtime/screen.h"

namespace kestrum {

// The clip library's writer is the one there is (clip/clip_writer.h); the program, which links
// it, hands it to the hosts, so that the layer of every host needs no GIF encoder.
class ClipRecorder {
 public:
  virtual ~ClipRecorder() = default;
  // The screen as it is shown from poll `poll` on.
  virtual void show(std::uint64_t poll, const PixelMemory& pixels, const Palette& palette) = 0;
  // The last screen stays until `endPoll`, but no longer than `longestHold` polls after the
  // screen last changed; the clip is then put in place.
  virtual void finish(std::uint64_t endPoll, std::uint64_t longestHold = UINT64_MAX) = 0;
};

// Starts a clip at `path`; throws as the output writer does when it cannot.
using ClipStarter = std::function<std::unique_ptr<ClipRecorder>(
    const std::string& path, const ClipOptions& options, const OutputRules& rules)>;

// --clip and the options that shape it.
struct ClipRequest {
  std::optional<std::string> file;
  ClipOptions options;
  // Only the last game the run played: the clip begins anew when a game begins.
  bool lastGame = false;
  // Given by the program; empty in a build that makes no clips.
  ClipStarter start;
};

}  // namespace kestrum
