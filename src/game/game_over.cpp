// The game-over presentation: three pictures, the palette file, the closing picture, pauses.
#include "files/picture_file.h"
#include "game/game.h"
#include "runtime/conversions.h"

namespace kestrum {
namespace {

constexpr std::uint32_t shortPause = 16666;
constexpr std::uint32_t finalPause = 66666;

}  // namespace

void Game::showGameOver() {
  rt.clearScreen();
  loadPicture(rt.screen(), "da1.dat");
  rt.pause(shortPause);
  loadPicture(rt.screen(), "da2.dat");
  rt.pause(shortPause);
  loadPicture(rt.screen(), "da3.dat");

  s.files.openRecordFile(1, "da6.dat", 1);
  float record = 1;
  for (std::int16_t entry = 0; entry <= 255; ++entry) {
    float bytes[3];
    for (float& byte : bytes) {
      s.files.readRecord(1, toInteger32(record));
      byte = toSingle(s.files.recordByte());
      record = record + 1;
    }
    // The first byte lands in bits 16 to 23 (blue), the third in bits 0 to 7 (red).
    const double colour = double{bytes[0]} * 65536 + double{bytes[1]} * 256 + bytes[2];
    rt.setPaletteEntry(toInteger16(entry), toInteger32(colour));
  }
  s.files.closeAllFiles();

  rt.selectMemorySegment(0xA000);
  rt.writePort(0x3C4, 1);
  rt.writePort(0x3C5, 1);
  loadPicture(rt.screen(), "da4.dat");
  rt.writePort(0x3C4, 2);
  rt.writePort(0x3C5, 15);
  rt.selectDefaultSegment();
  rt.pause(finalPause);
}

}  // namespace kestrum
