// The reference model: the game's rules re-told with plain integers, for comparison with dumps.
#include "e2e/game/game_model.h"

#include <deque>
#include <stdexcept>

#include "runtime/font.h"
#include "runtime/standard_palette.h"
#include "support/palette_file.h"

namespace kestrum::test_support {
namespace {

// The run is over: "farewell", "stopped" or a run-time error's message.
struct RunOver {
  std::string ending;
};

// A rectangle cut from the screen.
struct Cutout {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The texts the keys of a script stand for; nullopt for Ctrl-Break, which the poll drops.
std::optional<std::string> keyText(const std::string& name) {
  // The two-character keys are given as character lists because a string literal would end at its
  // leading zero character.
  static const std::map<std::string, std::string> named{
      {"space", " "},     {"enter", "\r"},      {"esc", "\x1b"},      {"ctrl-c", "\x03"},
      {"up", {'\0', 72}}, {"down", {'\0', 80}}, {"left", {'\0', 75}}, {"right", {'\0', 77}},
      {"f1", {'\0', 59}}, {"home", {'\0', 71}}, {"pgdn", {'\0', 81}}, {"del", {'\0', 83}},
  };
  if (name == "ctrl-break") return std::nullopt;
  if (name.size() == 1) return name;
  if (auto it = named.find(name); it != named.end()) return it->second;
  if (name.starts_with("ext:0x")) {
    // The six characters "ext:0x" are cut off, so "ext:0x24" gives a zero character followed by
    // 0x24.
    return std::string{'\0', static_cast<char>(std::stoi(name.substr(6), nullptr, 16))};
  }
  if (name.starts_with("0x"))
    return std::string(1, static_cast<char>(std::stoi(name, nullptr, 16)));
  throw std::invalid_argument("the model knows no key '" + name + "'");
}

// Plays the whole program on one screen memory. The loops of program and prompt have no exit of
// their own: a RunOver thrown from any depth ends them, and run turns it into the result. Screens
// are kept only in poll, so every kept state is one at which the game asks for a key.
class Model {
 public:
  Model(const DataFiles& files, const KeyScript& keys, const std::set<std::uint64_t>& keep,
        std::optional<std::uint64_t> stopAfter, std::uint64_t pollLimit)
      : files_(files), keys_(keys), keep_(keep), stopAfter_(stopAfter), pollLimit_(pollLimit) {
    screen_.palette = standardPalette();
  }

  ModelRun run() {
    try {
      program();
    } catch (const RunOver& over) {
      out_.ending = over.ending;
    }
    out_.end = screen_;
    out_.pollsServed = polls_;
    return out_;
  }

 private:
  void program() {
    // The sprites are cut out of the screen memory, so the sheet is loaded there first. It is
    // needed only once, as oneGame clears the screen but leaves the cutouts alone.
    load("da5.dat");
    player_ = cut(38, 90, 90, 109);
    missile_ = cut(185, 90, 200, 100);
    missileEnd_ = cut(1, 10, 25, 25);
    for (;;) {
      oneGame();
      gameOver();
      prompt();
    }
  }

  // The stars and the random seed are not reset here, so a later game goes on with those of the
  // game before.
  void oneGame() {
    ++game_;
    out_.launchRows.emplace_back(1, 100);
    playerRow_ = 100;
    missileColumn_ = 180;
    missileRow_ = 100;
    screen_.pixels.fill(0);
    for (std::uint64_t frame = 1;; ++frame) {
      stars();
      // These steps come before drawing and keep the drawn row between 55 and 95, whatever the
      // last key did: 100 becomes 95 and 50 becomes 55.
      if (playerRow_ >= 100) playerRow_ -= 5;
      if (playerRow_ <= 50) playerRow_ += 5;
      paste(player_, 70, playerRow_);
      // The first missile starts at 180 and loses one column per frame, so it stands at 50 after
      // frame 130 and is spent in frame 131. Later ones start at 185 and last 135 frames.
      if (missileColumn_ <= 50) {
        paste(missileEnd_, missileColumn_, missileRow_);
        missileColumn_ = 185;
        missileRow_ = playerRow_;
        out_.launchRows.back().push_back(missileRow_);
      }
      paste(missile_, missileColumn_, missileRow_);
      --missileColumn_;
      const int offset = missileRow_ - playerRow_;
      // Tested after the move: without keys, frame 59 brings the column to 121 with the missile on
      // row 100 and the player on 95, offset 5. Returning here skips the poll of the hit frame.
      if (missileColumn_ >= 69 && missileColumn_ <= 121 && (offset == 0 || offset == 5)) {
        out_.hitFrames.push_back(frame);
        return;
      }
      const std::string key = poll(false);
      if (key == "8") playerRow_ -= 5;
      if (key == "2") playerRow_ += 5;
    }
  }

  void gameOver() {
    screen_.pixels.fill(0);
    load("da1.dat");
    load("da2.dat");
    load("da3.dat");
    Bytes colours;
    // Unlike a picture, a missing palette file raises no "File not found" here.
    if (auto it = files_.find("da6.dat"); it != files_.end()) colours = it->second;
    const Palette loaded = paletteOfFile(colours);
    for (int entry = 0; entry < 256; ++entry) {
      const Rgb6& colour = loaded[entry];
      if (colour.blue > 63 || colour.green > 63 || colour.red > 63) {
        throw RunOver{"Illegal function call"};
      }
      // Entries change one at a time, so a bad entry 10 ends the run with entries 0 to 9 already
      // replaced.
      screen_.palette[entry] = colour;
    }
    load("da4.dat");
  }

  void prompt() {
    drawText(screen_.pixels, 17, "Will du Play again (J/N)");
    for (;;) {
      // Other keys, and polls without a key, change nothing on the screen but still count as
      // polls.
      const std::string key = poll(true);
      if (key == "J" || key == "j") return;
      if (key == "n" || key == "N") {
        drawText(screen_.pixels, 18, "Ok, ByE!");
        throw RunOver{"farewell"};
      }
    }
  }

  // Rows from 1 to 319 and columns from -1 to 638, as the generator's 24 bits scale down.
  int draw(int range) {
    // Unsigned overflow does no harm, as only the low 24 bits are kept.
    seed_ = (seed_ * 0xFD43FDu + 0xC39EC3u) % 0x1000000u;
    // Scales the seed to 0 up to range - 1: 0x800000 with range 319 gives 159. The product can
    // exceed 32 bits, hence the wider type.
    return static_cast<int>((std::uint64_t{seed_} * static_cast<std::uint64_t>(range)) >> 24);
  }

  void stars() {
    for (int i = 1; i <= 20; ++i) {
      StarPosition& star = stars_[i];
      // The speeds are 4, 6 and 2 columns in turn for stars 1, 2 and 3; element 0 is not used.
      const int speed = 2 + 2 * (i % 3);
      // All columns start at 0, so each star draws a row in the first frame. The order of the
      // draws matters, because all stars share one seed.
      if (star.column <= 1) {
        star.row = draw(319) + 1;
        star.column = 1;
      }
      if (star.row >= 319) {
        star.row = draw(319) + 1;
        star.column = draw(640) - 1;
      }
      star.column -= speed;
      plot(star.column, star.row, 15);
      // Blacks out the old position. Both points may lie off the screen, which plot ignores.
      plot(star.column + speed, star.row, 0);
    }
  }

  std::string poll(bool atPrompt) {
    ++polls_;
    // Checked before the screen is kept: with a limit of 66, poll 67 ends the run and leaves no
    // screen.
    if (stopAfter_ && polls_ > *stopAfter_) throw RunOver{"stopped"};
    if (polls_ > pollLimit_) throw std::runtime_error("the model's run did not end");
    if (keep_.contains(polls_)) {
      out_.polls[polls_] = {screen_,        atPrompt,    game_, playerRow_,
                            missileColumn_, missileRow_, stars_};
    }
    // The script has to be sorted by poll, since a later key holds back those behind it.
    for (; nextKey_ < keys_.size() && keys_[nextKey_].poll <= polls_; ++nextKey_) {
      // The queue holds 15 keys. A key that finds it full is lost, not delayed.
      if (queue_.size() < 15) queue_.push_back(keyText(keys_[nextKey_].name));
    }
    while (!queue_.empty()) {
      const auto key = queue_.front();
      queue_.pop_front();
      // A dropped Ctrl-Break does not use up the poll; the next waiting key is returned instead.
      if (key) return *key;
    }
    return {};
  }

  void load(const std::string& name) {
    const auto it = files_.find(name);
    if (it == files_.end()) throw RunOver{"File not found"};
    const auto& bytes = it->second;
    if (bytes.size() < 7) throw RunOver{"Bad file mode"};
    // Offset and length are stored low byte first, so a length of 64000 is the bytes 0x00 and
    // 0xFA.
    const std::size_t offset = bytes[3] | (bytes[4] << 8);
    const std::size_t length = bytes[5] | (bytes[6] << 8);
    const std::size_t held = std::min(length, bytes.size() - 7);
    for (std::size_t k = 0; k < held && offset + k < screen_.pixels.size(); ++k) {
      screen_.pixels[offset + k] = bytes[7 + k];
    }
    // Raised only after the copy, so the final screen shows the part of the picture that the file
    // did hold.
    if (held < length) throw RunOver{"Bad file mode"};
  }

  Cutout cut(int left, int top, int right, int bottom) {
    // Both corners belong to the cutout: columns 38 to 90 make a width of 53.
    Cutout c{right - left + 1, bottom - top + 1, {}};
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) c.pixels.push_back(screen_.pixels[y * 320 + x]);
    }
    return c;
  }

  void paste(const Cutout& c, int column, int row) {
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Pixels of index 0 are copied too and cover what was there. Nothing is clipped, so
        // callers must keep the cutout on the screen.
        screen_.pixels[(row + y) * 320 + column + x] = c.pixels[y * c.width + x];
      }
    }
  }

  void plot(int column, int row, std::uint8_t colour) {
    if (column >= 0 && column < 320 && row >= 0 && row < 200)
      screen_.pixels[row * 320 + column] = colour;
  }

  // The three references are not copies, so the arguments have to outlive the model; runModel uses
  // it up within one call.
  const DataFiles& files_;
  const KeyScript& keys_;
  const std::set<std::uint64_t>& keep_;
  std::optional<std::uint64_t> stopAfter_;
  std::uint64_t pollLimit_;

  ModelRun out_;
  ModelScreen screen_;
  std::deque<std::optional<std::string>> queue_;
  std::size_t nextKey_ = 0;
  std::uint64_t polls_ = 0;
  std::uint32_t seed_ = 0x50000;
  std::array<StarPosition, 21> stars_{};
  Cutout player_, missile_, missileEnd_;
  int playerRow_ = 0, missileColumn_ = 0, missileRow_ = 0;
  int game_ = 0;
};

}  // namespace

void drawText(PixelMemory& pixels, int textRow, const std::string& text) {
  for (std::size_t c = 0; c < text.size(); ++c) {
    const Glyph& glyph = glyphFor(static_cast<std::uint8_t>(text[c]));
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool lit = (glyph[y] << x) & 0x80;
        // Unlit pixels are set to 0, so each character blackens its whole cell. Text rows count
        // from 1: row 17 begins at pixel row 128.
        pixels[(8 * (textRow - 1) + y) * 320 + 8 * static_cast<int>(c) + x] = lit ? 15 : 0;
      }
    }
  }
}

ModelRun runModel(const DataFiles& files, const KeyScript& keys,
                  const std::set<std::uint64_t>& keep, std::optional<std::uint64_t> stopAfter,
                  std::uint64_t pollLimit) {
  return Model(files, keys, keep, stopAfter, pollLimit).run();
}

}  // namespace kestrum::test_support
