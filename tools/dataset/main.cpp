// kestrum-dataset: draws the game's data set, the same bytes on every run.
#include <cstring>
#include <filesystem>
#include <iostream>

#include "data_files/file_bytes.h"
#include "data_files/palette_data.h"
#include "data_files/picture_data.h"
#include "dataset/pictures.h"

namespace {

constexpr const char* usage =
    "Usage: kestrum-dataset DATA_DIR [ICON_DIR]\n"
    "       kestrum-dataset --chart FILE\n"
    "Draws the game's data files da1.dat to da6.dat into DATA_DIR and, when ICON_DIR is\n"
    "given, the desktop icon into ICON_DIR as kestrum-64.png and kestrum-128.png, and the\n"
    "64-pixel one as window_icon_pixels.h, the window's icon built into the game.\n"
    "--chart writes a picture file of all 256 palette entries side by side, 16 a row, for\n"
    "looking at a palette with kestrum-pic to-png --palette.\n";

// Entry 16 * row + column in the swatch at that row and column, black between swatches.
kestrum::PixelMemory paletteChart() {
  kestrum::PixelMemory pixels{};
  for (int y = 0; y < kestrum::screenHeight; ++y) {
    for (int x = 0; x < kestrum::screenWidth; ++x) {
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

}  // namespace

int main(int argc, char** argv) {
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
    const std::filesystem::path data = argv[1];
    std::filesystem::create_directories(data);
    writePicture(data, "da1.dat", kestrum::art::craftHit());
    writePicture(data, "da2.dat", kestrum::art::craftBursts());
    writePicture(data, "da3.dat", kestrum::art::wreckFalls());
    writePicture(data, "da4.dat", kestrum::art::closingPicture());
    writePicture(data, "da5.dat", kestrum::art::spriteSheet());
    kestrum::writeFileAtomically((data / "da6.dat").string(),
                                 kestrum::encodePaletteFile(kestrum::art::closingPalette()));
    if (argc == 3) {
      const std::filesystem::path icons = argv[2];
      std::filesystem::create_directories(icons);
      for (int size : {64, 128}) {
        kestrum::art::writeIcon((icons / ("kestrum-" + std::to_string(size) + ".png")).string(),
                                size);
      }
      kestrum::art::writeIconHeader((icons / "window_icon_pixels.h").string(), 64);
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "kestrum-dataset: " << error.what() << "\n";
    return 1;
  }
}
