// giflib's encoder fed frame by frame; its bytes go to the output writer through a buffer.
#include "clip/clip_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>

#include "clip/clip_timing.h"

namespace kestrum {
namespace {

// The output writer is given the encoder's bytes in pieces of this size.
constexpr std::size_t bufferSize = std::size_t{64} * 1024;

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// The bits of each entry of a table of `count` colours: GIF's tables hold a power of two, at
// least 2.
int tableBits(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// A colour table of `count` colours, made as long as the next power of two that GIF needs.
ColourMap colourMap(const std::array<std::uint32_t, 256>& colours, int count) {
  const int size = 1 << tableBits(count);
  std::array<GifColorType, 256> entries{};
  for (int entry = 0; entry < count; ++entry) {
    const std::uint32_t colour = colours[static_cast<std::size_t>(entry)];
    entries[static_cast<std::size_t>(entry)] = {static_cast<GifByteType>(colour >> 16),
                                                static_cast<GifByteType>(colour >> 8),
                                                static_cast<GifByteType>(colour)};
  }
  ColourMap map(GifMakeMapObject(size, entries.data()));
  if (map == nullptr) throw ClipError("no memory for the clip's colour table");
  return map;
}

}  // namespace

struct ClipWriter::Encoder {
  GifFileType* gif = nullptr;
};

// The encoder's output function: it must not throw through giflib's C frames, so a failure is
// kept and reported as a short write, and check() throws it again.
struct ClipOutput {
  static int write(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* writer = static_cast<ClipWriter*>(gif->UserData);
    if (writer->givenUp_) return length;
    try {
      writer->buffer_.insert(writer->buffer_.end(), bytes, bytes + length);
      if (!writer->file_ || writer->buffer_.size() < bufferSize) return length;
      writer->flushBuffer();
    } catch (...) {
      writer->writeFailure_ = std::current_exception();
      return 0;
    }
    return length;
  }
};

ClipWriter::ClipWriter(const std::string& path, const ClipOptions& options,
                       const OutputRules& rules)
    : options_(options),
      picture_(options),
      file_(std::in_place, path, rules),
      encoder_(std::make_unique<Encoder>()) {
  open();
}

ClipWriter::ClipWriter(const ClipOptions& options, std::size_t expectedSize)
    : options_(options), picture_(options), encoder_(std::make_unique<Encoder>()) {
  buffer_.reserve(expectedSize);
  open();
}

void ClipWriter::open() {
  int error = 0;
  encoder_->gif = EGifOpen(this, &ClipOutput::write, &error);
  if (encoder_->gif == nullptr) {
    throw ClipError(std::string("the clip's encoder did not start: ") + GifErrorString(error));
  }
  EGifSetGifVersion(encoder_->gif, true);
}

ClipWriter::~ClipWriter() {
  // Given up without finish(): the output writer removes its temporary file.
  if (encoder_ != nullptr && encoder_->gif != nullptr) {
    givenUp_ = true;
    int ignored = 0;
    EGifCloseFile(encoder_->gif, &ignored);
  }
}

void ClipWriter::check(int result) {
  if (result == GIF_OK) return;
  givenUp_ = true;
  if (writeFailure_) std::rethrow_exception(writeFailure_);
  throw ClipError(std::string("the clip could not be encoded: ") +
                  GifErrorString(encoder_->gif->Error));
}

void ClipWriter::flushBuffer() {
  if (!file_) return;  // kept in memory
  file_->write(buffer_);
  buffer_.clear();
}

void ClipWriter::show(std::uint64_t poll, const PixelMemory& pixels, const Palette& palette) {
  if (finished_) throw ClipError("a screen was shown to a finished clip");
  if (givenUp_) throw ClipError("the clip was given up after an error");
  if (!anyShown_) {
    anyShown_ = true;
    firstPoll_ = poll;
    nextSample_ = poll;
  } else if (poll < lastPoll_) {
    throw ClipError("a screen was shown at poll " + std::to_string(poll) + ", after poll " +
                    std::to_string(lastPoll_));
  }
  while (nextSample_ < poll) {
    take(nextSample_);
    nextSample_ += step();
  }
  if (latest_.pixels != pixels || latest_.palette != palette) {
    latest_.pixels = pixels;
    if (latest_.palette != palette) {
      latest_.palette = palette;
      latest_.colours = clipColours(palette);
    }
    latestMoved_ = true;
  }
  lastPoll_ = poll;
}

void ClipWriter::take(std::uint64_t sample) {
  if (!started_) {
    start();
    started_ = true;
    shown_ = latest_;
    shownSince_ = sample;
    shownRect_ = {0, 0, screenWidth, screenHeight};
    latestMoved_ = false;
    return;
  }
  if (!latestMoved_) return;
  latestMoved_ = false;
  const ScreenRect rect =
      changedRect(shown_.pixels, shown_.colours, latest_.pixels, latest_.colours);
  if (rect.width == 0) return;  // it looks the same: the shown frame only lasts longer
  writeShown(sample, 1);
  shown_ = latest_;
  shownSince_ = sample;
  shownRect_ = rect;
}

void ClipWriter::start() {
  // The first frame's colours are the file's own table; every later frame has its own.
  frameColours(latest_, {0, 0, screenWidth, screenHeight});
  fileTable_ = table_;
  fileColours_ = tableSize_;
  fileTableSize_ = 1 << tableBits(tableSize_);
  const ColourMap global = colourMap(table_, tableSize_);
  check(EGifPutScreenDesc(encoder_->gif, picture_.width(), picture_.height(), 8, 0, global.get()));
  if (options_.loop) {
    // The application extension that viewers read as "repeat for ever".
    static constexpr std::array<GifByteType, 11> name{'N', 'E', 'T', 'S', 'C', 'A',
                                                      'P', 'E', '2', '.', '0'};
    static constexpr std::array<GifByteType, 3> forever{1, 0, 0};
    check(EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(encoder_->gif, static_cast<int>(name.size()), name.data()));
    check(EGifPutExtensionBlock(encoder_->gif, static_cast<int>(forever.size()), forever.data()));
    check(EGifPutExtensionTrailer(encoder_->gif));
  }
}

// The shown frame lasts from its poll until `until`; a stillness longer than one delay can hold
// goes on in frames that redraw one pixel as it was.
void ClipWriter::writeShown(std::uint64_t until, std::uint32_t shortest) {
  const std::uint64_t from = hundredthsAtPoll(shownSince_ - firstPoll_);
  const std::uint64_t to = hundredthsAtPoll(until - firstPoll_);
  std::uint64_t delay = std::max<std::uint64_t>(to - from, shortest);
  ScreenRect rect = shownRect_;
  while (true) {
    const auto part = static_cast<std::uint32_t>(std::min<std::uint64_t>(delay, longestDelay));
    putFrame(rect, part);
    delay -= part;
    if (delay == 0) break;
    rect = {0, 0, 1, 1};
  }
}

void ClipWriter::frameColours(const Frame& frame, const ScreenRect& rect) {
  // A pixel that shows what the picture already shows there is left to the frame below; the
  // others take the colours they show, each once, whichever palette entries gave it.
  std::array<std::int16_t, 256> slots{};
  slots.fill(-1);
  tableSize_ = 0;
  bool anyKept = false;
  for (int row = rect.y; row < rect.y + rect.height; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * screenWidth;
    for (int column = rect.x; column < rect.x + rect.width; ++column) {
      const std::uint8_t pixel = frame.pixels[start + column];
      const std::uint32_t colour = frame.colours[pixel];
      if (canvasDrawn_ && canvas_.colours[canvas_.pixels[start + column]] == colour) {
        anyKept = true;
        continue;
      }
      if (slots[pixel] >= 0) continue;
      const auto known = std::find(table_.begin(), table_.begin() + tableSize_, colour);
      slots[pixel] = static_cast<std::int16_t>(known - table_.begin());
      if (known == table_.begin() + tableSize_)
        table_[static_cast<std::size_t>(tableSize_++)] = colour;
    }
  }
  // The colour that stands for "as it was": after the others, unless they fill the table; then
  // they are every palette entry's colour, the kept pixels' too, which are drawn as they are.
  transparent_ = anyKept && tableSize_ < 256 ? tableSize_ : -1;
  for (std::size_t entry = 0; entry < indexOf_.size(); ++entry) {
    indexOf_[entry] = static_cast<std::uint8_t>(std::max<int>(slots[entry], 0));
  }
  if (canvasDrawn_) onFileTable(anyKept);
}

bool ClipWriter::onFileTable(bool anyKept) {
  // The file's table serves a frame whose colours it holds, with an entry to spare for the
  // transparent one, unless its codes would be more than a bit longer than a table's own
  // (which costs three bytes an entry).
  const int own = tableSize_ + (anyKept ? 1 : 0);
  if (tableBits(fileTableSize_) > tableBits(own) + 1) return false;
  std::array<bool, 256> drawn{};
  std::array<std::uint8_t, 256> placeOf{};
  for (int entry = 0; entry < tableSize_; ++entry) {
    const std::uint32_t colour = table_[static_cast<std::size_t>(entry)];
    const auto end = fileTable_.begin() + fileColours_;
    const auto found = std::find(fileTable_.begin(), end, colour);
    if (found == end) return false;
    placeOf[static_cast<std::size_t>(entry)] =
        static_cast<std::uint8_t>(found - fileTable_.begin());
    drawn[static_cast<std::size_t>(found - fileTable_.begin())] = true;
  }
  int spare = -1;
  if (anyKept) {
    const auto free = std::find(drawn.begin(), drawn.begin() + fileTableSize_, false);
    if (free == drawn.begin() + fileTableSize_) return false;
    spare = static_cast<int>(free - drawn.begin());
  }
  for (auto& index : indexOf_) index = placeOf[index];
  transparent_ = spare;
  onFileTable_ = true;
  return true;
}

void ClipWriter::putFrame(const ScreenRect& rect, std::uint32_t delay) {
  const bool first = !canvasDrawn_;
  onFileTable_ = first;
  if (!first) frameColours(shown_, rect);  // the first frame's are the file's, from start()
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = transparent_ < 0 ? NO_TRANSPARENT_COLOR : transparent_;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  check(EGifPutExtension(encoder_->gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()),
                         extension.data()));

  ColourMap local;
  if (!onFileTable_) local = colourMap(table_, tableSize_ + (transparent_ < 0 ? 0 : 1));
  const auto [left, top, width, height] = picture_.covering(rect);
  // giflib keeps its own copy of a frame's colour table until the next frame's, but drops it
  // without freeing when that frame has none: freed here first.
  if (!local && encoder_->gif->Image.ColorMap != nullptr) {
    GifFreeMapObject(encoder_->gif->Image.ColorMap);
    encoder_->gif->Image.ColorMap = nullptr;
  }
  check(EGifPutImageDesc(encoder_->gif, left, top, width, height, false, local.get()));
  std::vector<std::uint8_t> line;
  std::vector<std::uint8_t> below;
  for (int row = top; row < top + height; ++row) {
    picture_.drawRow(shown_.pixels, row, left, width, line);
    if (transparent_ >= 0) picture_.drawRow(canvas_.pixels, row, left, width, below);
    for (std::size_t column = 0; column < line.size(); ++column) {
      const std::uint8_t pixel = line[column];
      line[column] = transparent_ >= 0 && canvas_.colours[below[column]] == shown_.colours[pixel]
                         ? static_cast<std::uint8_t>(transparent_)
                         : indexOf_[pixel];
    }
    check(EGifPutLine(encoder_->gif, line.data(), width));
  }
  canvas_ = shown_;
  canvasDrawn_ = true;
}

void ClipWriter::finish(std::uint64_t endPoll, std::uint64_t longestHold) {
  if (finished_) throw ClipError("the clip was finished twice");
  if (givenUp_) throw ClipError("the clip was given up after an error");
  if (!anyShown_) throw ClipError("no screen was shown, so there is nothing to clip");
  const std::uint64_t end = std::max(endPoll, lastPoll_ + 1);
  if (nextSample_ < end) take(nextSample_);  // nothing changes after it: one look is enough
  // The last screen is always in the clip, even off the frame rate's steps: it is how the run
  // ended. Too soon after the frame before, it takes that frame's place, as the frame would
  // have been drawn over at once.
  const ScreenRect rect =
      changedRect(shown_.pixels, shown_.colours, latest_.pixels, latest_.colours);
  if (rect.width != 0) {
    if (lastPoll_ >= shownSince_ + step()) {
      latestMoved_ = true;
      take(lastPoll_);
    } else {
      // What changed since the frame before the shown one: what either of them changed.
      const int left = std::min(shownRect_.x, rect.x);
      const int top = std::min(shownRect_.y, rect.y);
      const int right = std::max(shownRect_.x + shownRect_.width, rect.x + rect.width);
      const int bottom = std::max(shownRect_.y + shownRect_.height, rect.y + rect.height);
      shown_ = latest_;
      shownRect_ = {left, top, right - left, bottom - top};
    }
  }
  // Every delay of the default rate is at least 2 hundredths; the last frame's too.
  const std::uint64_t held = std::max<std::uint64_t>(std::min(end - shownSince_, longestHold), 1);
  writeShown(shownSince_ + held, options_.everyFrame ? 1 : 2);
  finished_ = true;
  GifFileType* gif = encoder_->gif;
  encoder_->gif = nullptr;
  int error = 0;
  if (EGifCloseFile(gif, &error) != GIF_OK) {
    givenUp_ = true;
    if (writeFailure_) std::rethrow_exception(writeFailure_);
    throw ClipError(std::string("the clip could not be encoded: ") + GifErrorString(error));
  }
  if (!file_) return;
  flushBuffer();
  file_->commit();
}

}  // namespace kestrum
