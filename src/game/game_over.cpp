// The game-over presentation: three pictures, the palette file, the closing picture, pauses.
#include "files/picture_file.h"
#include "game/game.h"
#include "runtime/conversions.h"

namespace kestrum {
namespace {

// The old machine counted these steps in a busy loop of single-precision additions, so a pause
// lasted as long as the machine took for them. Here the count goes to the run-time and the host
// gives a step its length: a fixed one in the window, none in a headless run.
constexpr std::uint32_t shortPause = 16666;
constexpr std::uint32_t finalPause = 66666;

}  // namespace

void Game::showGameOver() {
  runtime_.clearScreen();
  loadPicture(runtime_.screen(), "da1.dat");
  runtime_.pause(shortPause);
  loadPicture(runtime_.screen(), "da2.dat");
  runtime_.pause(shortPause);
  loadPicture(runtime_.screen(), "da3.dat");

  loadPalette();  // while "da3.dat" is shown, its colours change entry by entry

  // The picture's header names its place, so the segment chosen here moves nothing.
  runtime_.selectMemorySegment(screenSegment);
  // The old machine wrote the VGA sequencer's clocking mode (1) and map mask (15) registers.
  // This display has no sequencer; the run-time only keeps the values, which are the ones the
  // 320x200 mode uses anyway, so nothing on the screen may change.
  runtime_.writePort(Sequencer::indexPort, 1);
  runtime_.writePort(Sequencer::dataPort, 1);
  loadPicture(runtime_.screen(), "da4.dat");  // only now, with the palette file closed
  runtime_.writePort(Sequencer::indexPort, 2);
  runtime_.writePort(Sequencer::dataPort, 15);
  runtime_.selectDefaultSegment();
  runtime_.pause(finalPause);
}

void Game::loadPalette() {
  state_.files.openRecordFile(1, "da6.dat", 1);
  float record = 1;
  for (std::int16_t entry = 0; entry <= 255; ++entry) {
    float bytes[3];
    for (float& byte : bytes) {
      state_.files.readRecord(1, toInteger32(record));
      byte = toSingle(state_.files.recordByte());
      record = record + 1;
    }
    // The first byte lands in bits 16 to 23 (blue), the third in bits 0 to 7 (red). Each entry
    // is set before the next one's bytes are read: a byte above 63 stops the run right there.
    const double colour = double{bytes[0]} * 65536 + double{bytes[1]} * 256 + bytes[2];
    runtime_.setPaletteEntry(toInteger16(entry), toInteger32(colour));
  }
  state_.files.closeAllFiles();
}

}  // namespace kestrum
