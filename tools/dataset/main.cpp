// kestrum-dataset: draws the game's data set, the same bytes on every run.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "app/quoted.h"
#include "data_files/file_bytes.h"
#include "data_files/palette_data.h"
#include "data_files/picture_data.h"
#include "dataset/pictures.h"
#include "os/program_start.h"
#include "os/standard_streams.h"

namespace {

// Turns the command line into one of three jobs: a palette chart, the window icon as C++ source,
// or the whole data set with optional icons. Control runs from main through run, which picks the
// job and turns exceptions into exit status 1, to finish, which can still turn a success into a
// failure. The pictures and icons are drawn elsewhere; here they are encoded and written.
constexpr const char* usage =
    "Usage: kestrum-dataset DATA_DIR [ICON_DIR]\n"
    "       kestrum-dataset --chart FILE\n"
    "       kestrum-dataset --window-icon FILE\n"
    "Draws the game's data files da1.dat to da6.dat into DATA_DIR and, when ICON_DIR is\n"
    "given, the desktop icon into ICON_DIR as kestrum-SIZE.png, SIZE 16, 32, 48, 64, 128 and\n"
    "256.\n"
    "--chart writes a picture file of all 256 palette entries side by side, 16 a row, for\n"
    "looking at a palette with kestrum-pic to-png --palette.\n"
    "--window-icon writes the 64-pixel icon as a C++ source file, for the game's window.\n";

// Entry 16 * row + column in the swatch at that row and column, black between swatches.
kestrum::PixelMemory paletteChart() {
  kestrum::PixelMemory pixels{};
  for (int y = 0; y < kestrum::screenHeight; ++y) {
    for (int x = 0; x < kestrum::screenWidth; ++x) {
      // For y from 1 to 3 the division rounds towards zero and also gives row 0, so the top margin
      // needs its own y >= 4 test below. Pixel (45, 30) has column 2 and row 26 / 12 = 2, so it
      // gets entry 34. Rows 196 to 199 give row 16 and stay black.
      const int column = x / 20, row = (y - 4) / 12;
      const bool inSwatch = y >= 4 && row < 16 && x % 20 >= 1 && x % 20 <= 18 && (y - 4) % 12 <= 10;
      pixels[y * kestrum::screenWidth + x] =
          inSwatch ? static_cast<std::uint8_t>(16 * row + column) : 0;
    }
  }
  return pixels;
}

void writePicture(const std::filesystem::path& directory, const char* name,
                  const kestrum::PixelMemory& pixels) {
  kestrum::writeFileAtomically((directory / name).string(),
                               kestrum::encodeWholeScreenPicture(pixels));
}

int run(int argc, char** argv) {
  // The count is tested first, so argv[1] is read only when it exists. Two arguments get in here
  // only with --help, which is why argc == 2 alone means success below.
  if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0) {
    (argc == 2 ? std::cout : std::cerr) << usage;
    return argc == 2 ? 0 : 2;
  }
  try {
    if (std::strcmp(argv[1], "--chart") == 0) {
      if (argc != 3) throw std::runtime_error("--chart wants a file name");
      kestrum::writeFileAtomically(argv[2], kestrum::encodeWholeScreenPicture(paletteChart()));
      return 0;
    }
    if (std::strcmp(argv[1], "--window-icon") == 0) {
      if (argc != 3) throw std::runtime_error("--window-icon wants a file name");
      kestrum::art::writeIconSource(argv[2], 64);
      return 0;
    }
    const std::filesystem::path data = argv[1];
    std::filesystem::create_directories(data);
    // Nothing is undone on failure: if da4.dat cannot be written, da1.dat to da3.dat stay and the
    // rest is not attempted.
    writePicture(data, "da1.dat", kestrum::art::craftHit());
    writePicture(data, "da2.dat", kestrum::art::craftBursts());
    writePicture(data, "da3.dat", kestrum::art::wreckFalls());
    writePicture(data, "da4.dat", kestrum::art::closingPicture());
    writePicture(data, "da5.dat", kestrum::art::spriteSheet());
    // The indices in da4.dat refer to this palette, so a change to the closing ramps needs both
    // files written again.
    kestrum::writeFileAtomically((data / "da6.dat").string(),
                                 kestrum::encodePaletteFile(kestrum::art::closingPalette()));
    if (argc == 3) {
      const std::filesystem::path icons = argv[2];
      std::filesystem::create_directories(icons);
      for (int size : kestrum::art::iconSizes) {
        kestrum::art::writeIcon((icons / ("kestrum-" + std::to_string(size) + ".png")).string(),
                                size);
      }
      kestrum::art::writeWindowsIcon(
          (icons / "kestrum.ico").string(),
          {std::begin(kestrum::art::iconSizes), std::end(kestrum::art::iconSizes)});
    }
    return 0;
  } catch (const std::filesystem::filesystem_error& error) {
    // Its own message holds the paths raw, control bytes and all.
    std::cerr << "kestrum-dataset: " << kestrum::inQuotes(error.path1().string(), 200) << ": "
              << error.code().message() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "kestrum-dataset: " << error.what() << "\n";
    return 1;
  }
}

// Standard output is checked once at the end, as what is written to it may sit in a buffer.
int finish(int status) {
  std::string why;
  if (kestrum::closeStandardOutput(why)) return status;
  std::cerr << "kestrum-dataset: write error" << (why.empty() ? "" : ": " + why) << "\n";
  // An earlier failure keeps its own status, so a usage error stays 2.
  return status == 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
  kestrum::startProgram(argc, argv);
  kestrum::reopenClosedStandardStreams();
  return finish(run(argc, argv));
}
