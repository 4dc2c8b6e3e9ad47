// kestrum-dataset: draws the game's data set, the same bytes on every run.
#include <cstring>
#include <filesystem>
#include <iostream>

#include "data_files/file_bytes.h"
#include "data_files/palette_data.h"
#include "data_files/picture_data.h"
#include "data_files/png_pictures.h"
#include "dataset/pictures.h"

namespace {

constexpr const char* usage =
    "Usage: kestrum-dataset DATA_DIR [ICON_DIR]\n"
    "Draws the game's data files da1.dat to da6.dat into DATA_DIR and, when ICON_DIR is\n"
    "given, the desktop icon into ICON_DIR as kestrum-64.png and kestrum-128.png.\n";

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
        kestrum::writePngFile((icons / ("kestrum-" + std::to_string(size) + ".png")).string(),
                              kestrum::art::icon(size));
      }
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "kestrum-dataset: " << error.what() << "\n";
    return 1;
  }
}
