// The page's clip of the last game, from its first frame to the question after it, kept in
// memory for the "Save clip" button.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "clip/clip_writer.h"
#include "runtime/screen.h"

namespace kestrum {

class PageClip {
 public:
  // The screen as the page shows it from `frame` on, frames counted at 70 a second.
  void shown(std::uint64_t frame, const Screen& screen);
  // The graphics screen is about to be cleared at `frame`: a game begins (the first clear, the
  // third and so on), and the game before it is kept, its last screen standing until `frame`;
  // or the game over begins. A run that keeps no time (a script's) gives no frame: the last
  // screen then stays as long as at the end of any clip.
  void beforeScreenClear(std::optional<std::uint64_t> frame);
  // The run ends at `frame`: the game it was playing is kept, unless the run is given up for
  // another (`restarted`) before that game was over.
  void end(std::optional<std::uint64_t> frame, bool restarted);

  // Whether the game under way is over: its game over has begun.
  bool gameOver() const { return overShown_; }
  // Whether there is a game to save: one kept, or one at its question.
  bool ready() const { return !kept_.empty() || (clip_ && overShown_); }
  // The last game's clip, empty when there is none yet. A game at its question is finished
  // here: the question stays as long as it does at the end of any clip.
  const std::vector<std::uint8_t>& save();

 private:
  void keep(std::optional<std::uint64_t> until);
  void giveUp(const std::exception& error);

  std::unique_ptr<ClipWriter> clip_;  // the game being played
  bool anyShown_ = false;             // it has a frame
  bool overShown_ = false;            // its game over has begun
  int graphicsClears_ = 0;
  std::vector<std::uint8_t> kept_;  // the clip of the last game that ended
};

}  // namespace kestrum
