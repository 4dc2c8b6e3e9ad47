// A run's screens written as an animated GIF, frame by frame as they are shown.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/clip_options.h"
#include "app/clip_recorder.h"
#include "clip/clip_picture.h"
#include "os/output_file.h"
#include "runtime/screen.h"

namespace kestrum {

// The encoder refused something; a write failure is a FileError (os/whole_file.h) instead.
class ClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Frames are taken from the screens shown at every poll (every other, at 35 a second, unless
// `everyFrame`) counted from the first screen; a frame that looks like the one before only
// lengthens its delay, and each other frame stores only the rectangle that changed, its pixels
// that show what the frame before showed as the frame's transparent colour, and a colour table
// of its own with only the colours it shows (the first frame's is the file's table).
//
// The file is written as the run goes, through the output writer, and is put in place only by
// finish(): a clip given up (an error, a stop signal) leaves nothing behind. Throws FileError,
// ProtectedFileError or ClipError. A clip kept in memory instead (the browser's, which has no
// files) is all in bytes() once finished.
class ClipWriter final : public ClipRecorder {
 public:
  ClipWriter(const std::string& path, const ClipOptions& options, const OutputRules& rules);
  // In memory, with room for `expectedSize` bytes made at once.
  explicit ClipWriter(const ClipOptions& options, std::size_t expectedSize = 0);
  ClipWriter(const ClipWriter&) = delete;
  ClipWriter& operator=(const ClipWriter&) = delete;
  ~ClipWriter() override;

  // The screen as it is shown from poll `poll` on. Polls never go back; a second screen at the
  // same poll replaces the first.
  void show(std::uint64_t poll, const PixelMemory& pixels, const Palette& palette) override;
  // The last screen stays until poll `endPoll` (at least one poll after it was shown) or for
  // `longestHold` polls; the file is then complete and put in place. Nothing can be shown after.
  void finish(std::uint64_t endPoll, std::uint64_t longestHold = UINT64_MAX) override;
  // The whole file of a clip kept in memory, once finished; empty before, and for a file.
  const std::vector<std::uint8_t>& bytes() const { return finished_ ? buffer_ : noBytes_; }
  // The bytes of a clip in memory so far.
  std::size_t size() const { return file_ ? 0 : buffer_.size(); }

 private:
  struct Frame {
    PixelMemory pixels{};
    Palette palette{};
    ClipColours colours{};
  };
  struct Encoder;

  void open();
  void take(std::uint64_t sample);
  void start();
  void writeShown(std::uint64_t until, std::uint32_t shortest);
  void putFrame(const ScreenRect& rect, std::uint32_t delay);
  // The colour table of `frame`'s `rect` drawn over the canvas: table_, tableSize_, indexOf_
  // and transparent_.
  void frameColours(const Frame& frame, const ScreenRect& rect);
  // Puts the frame whose colours frameColours() found on the file's table where that is
  // cheaper; false if it keeps its own.
  bool onFileTable(bool anyKept);
  void flushBuffer();
  void check(int result);
  std::uint64_t step() const { return options_.everyFrame ? 1 : 2; }

  ClipOptions options_;
  ClipPicture picture_;
  std::optional<OutputFile> file_;  // none for a clip kept in memory
  std::unique_ptr<Encoder> encoder_;
  std::vector<std::uint8_t> buffer_;  // bytes on their way to the file, or the clip in memory
  std::vector<std::uint8_t> noBytes_;
  std::exception_ptr writeFailure_;

  bool anyShown_ = false;
  std::uint64_t firstPoll_ = 0;
  std::uint64_t nextSample_ = 0;
  std::uint64_t lastPoll_ = 0;
  Frame latest_;                                // the screen shown last
  bool latestMoved_ = false;                    // it changed since the last frame was taken
  bool started_ = false;                        // the file's header and first frame are taken
  Frame shown_;                                 // the frame whose delay is still open
  std::uint64_t shownSince_ = 0;                // the poll it was taken at
  ScreenRect shownRect_;                        // what it changed
  Frame canvas_;                                // what a viewer shows after the last frame written
  bool canvasDrawn_ = false;                    // a frame was written
  std::array<std::uint32_t, 256> table_{};      // the colour table of the frame being written
  int tableSize_ = 0;                           // its colours, the transparent one not counted
  int transparent_ = -1;                        // its entry for "as it was", or -1
  std::array<std::uint8_t, 256> indexOf_{};     // each palette entry's place in it
  bool onFileTable_ = false;                    // the frame being written has no table of its own
  std::array<std::uint32_t, 256> fileTable_{};  // the file's table: the first frame's colours
  int fileColours_ = 0;
  int fileTableSize_ = 0;  // its entries, padded to a power of two
  bool finished_ = false;
  // Given up after a failure: what the encoder still writes goes nowhere, and nothing more is
  // taken, so that a broken file can never be put in place.
  bool givenUp_ = false;

  friend struct ClipOutput;
};

}  // namespace kestrum
