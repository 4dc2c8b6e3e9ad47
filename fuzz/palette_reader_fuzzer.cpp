// Palette files of any length and content, read through the record-file service with the game's
// own loop into a screen's palette: no level above 63 is ever set, the entries before the first
// bad level take the file's colours and the rest keep theirs, the file is left as it was and
// closed. An empty input stands for a missing file, which the reading creates empty.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "files/record_file.h"
#include "fuzz_support.h"
#include "runtime/conversions.h"
#include "runtime/graphics.h"
#include "runtime/run_time_error.h"

namespace {

using namespace kestrum;
using fuzzing::check;

constexpr int entries = 256;

bool levelsInRange(const Palette& palette) {
  for (const Rgb6& c : palette) {
    if (c.red > 63 || c.green > 63 || c.blue > 63) return false;
  }
  return true;
}

// The game's reading loop: three records an entry, blue, green, red.
void readPalette(RecordFiles& files, Screen& screen) {
  files.openRecordFile(1, "da6.dat", 1);
  float record = 1;
  for (std::int16_t entry = 0; entry < entries; ++entry) {
    float bytes[3];
    for (float& byte : bytes) {
      files.readRecord(1, toInteger32(record));
      byte = toSingle(files.recordByte());
      record = record + 1;
    }
    const double colour = double{bytes[0]} * 65536 + double{bytes[1]} * 256 + bytes[2];
    setPaletteEntry(screen, toInteger16(entry), toInteger32(colour));
    check(levelsInRange(screen.palette), "a level above 63 was set");
  }
  files.closeAllFiles();
}

std::vector<std::uint8_t> contents(const char* name) {
  std::ifstream file(name, std::ios::binary);
  check(static_cast<bool>(file), "the palette file is gone");
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::scratchDirectory();
  if (size == 0) {
    ::unlink("da6.dat");
  } else {
    fuzzing::writeScratchFile("da6.dat", data, size);
  }
  Screen screen;
  for (std::size_t e = 0; e < screen.palette.size(); ++e) {
    screen.palette[e] = {static_cast<std::uint8_t>(63 - e % 64), static_cast<std::uint8_t>(e % 61),
                         static_cast<std::uint8_t>(e / 5)};
  }
  const Palette before = screen.palette;

  // The first entry with a level above 63, where the reading must stop.
  auto at = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t{0}; };
  std::optional<int> firstBad;
  for (int e = 0; e < entries && !firstBad; ++e) {
    const std::size_t i = 3 * static_cast<std::size_t>(e);
    if (at(i) > 63 || at(i + 1) > 63 || at(i + 2) > 63) firstBad = e;
  }

  const fuzzing::Descriptors descriptors;
  bool failed = false;
  {
    RecordFiles files;
    try {
      readPalette(files, screen);
      check(!files.anyOpen(), "closeAllFiles left the palette file open");
      check(descriptors.unchanged(), "closeAllFiles left a descriptor open");
    } catch (const RunTimeError& error) {
      check(error.code() == ErrorCode::illegalFunctionCall, "a failure other than error 5");
      failed = true;
    }
  }
  check(descriptors.unchanged(), "the palette file stayed open");
  check(failed == firstBad.has_value(), "error 5 without a bad level, or a bad level let through");
  check(levelsInRange(screen.palette), "a level above 63 was set");

  const int set = firstBad.value_or(entries);
  for (int e = 0; e < entries; ++e) {
    const std::size_t i = 3 * static_cast<std::size_t>(e);
    const Rgb6 fromFile{at(i + 2), at(i + 1), at(i)};
    check(screen.palette[e] == (e < set ? fromFile : before[e]),
          "an entry does not hold the colour it should");
  }
  const auto left = contents("da6.dat");
  check(left == std::vector<std::uint8_t>(data, data + size), "the palette file was changed");
  return 0;
}
