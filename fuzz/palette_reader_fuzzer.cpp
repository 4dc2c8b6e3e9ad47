// Palette files of any length and content, read by the game's own palette load into the screen's
// palette: no level above 63 is ever set, the entries before the first bad level take the file's
// colours, one palette change each, and the rest keep theirs, the file is left as it was and
// closed. An empty input stands for a missing file, which the reading creates empty.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_support.h"
#include "game/game.h"
#include "runtime/run_time_error.h"
#include "runtime/runtime.h"

namespace {

using namespace kestrum;
using fuzzing::check;

constexpr std::size_t entries = 256;

bool levelsInRange(const Palette& palette) {
  for (const Rgb6& c : palette) {
    if (c.red > 63 || c.green > 63 || c.blue > 63) return false;
  }
  return true;
}

// Sees every palette change as it is made; the load needs nothing else of a host.
class PaletteHost final : public Host {
 public:
  int changes = 0;

  void paletteChanged(const Screen& screen, KeyboardQueue&) override {
    ++changes;
    check(levelsInRange(screen.palette), "a level above 63 was set");
  }
  void clearTextScreen() override { unexpected(); }
  bool openGraphicsDisplay() override { unexpected(); }
  void beforePoll(std::uint64_t, const Screen&, KeyboardQueue&) override { unexpected(); }
  void afterPoll(std::uint64_t, const KeyText&) override { unexpected(); }
  void pause(std::uint32_t, const Screen&, KeyboardQueue&) override { unexpected(); }
  bool consoleAttached() const override { return false; }
  void writeConsole(std::string_view) override { unexpected(); }
  void waitForKey(const Screen&, KeyboardQueue&) override { unexpected(); }
  void endOfProgram(const Screen&) override { unexpected(); }

 private:
  [[noreturn]] static void unexpected() { fuzzing::broken("the palette load called the host"); }
};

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
  PaletteHost host;
  Runtime runtime(host);
  Screen& screen = runtime.screen();
  for (std::size_t e = 0; e < screen.palette.size(); ++e) {
    screen.palette[e] = {static_cast<std::uint8_t>(63 - e % 64), static_cast<std::uint8_t>(e % 61),
                         static_cast<std::uint8_t>(e / 5)};
  }
  const Palette before = screen.palette;

  // The entries before the first with a level above 63, where the reading must stop.
  auto at = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t{0}; };
  std::size_t set = 0;
  while (set < entries && at(3 * set) <= 63 && at(3 * set + 1) <= 63 && at(3 * set + 2) <= 63)
    ++set;

  const fuzzing::Descriptors descriptors;
  bool failed = false;
  {
    Game game(runtime);
    try {
      game.loadPalette();
      check(!game.state().files.anyOpen(), "closeAllFiles left the palette file open");
      check(descriptors.unchanged(), "closeAllFiles left a descriptor open");
    } catch (const RunTimeError& error) {
      check(error.code() == ErrorCode::illegalFunctionCall, "a failure other than error 5");
      failed = true;
    }
  }
  check(descriptors.unchanged(), "the palette file stayed open");
  check(failed == (set < entries), "error 5 without a bad level, or a bad level let through");
  check(levelsInRange(screen.palette), "a level above 63 was set");

  check(static_cast<std::size_t>(host.changes) == set, "not one palette change for each entry set");
  for (std::size_t e = 0; e < entries; ++e) {
    const Rgb6 fromFile{at(3 * e + 2), at(3 * e + 1), at(3 * e)};
    check(screen.palette[e] == (e < set ? fromFile : before[e]),
          "an entry does not hold the colour it should");
  }
  const auto left = contents("da6.dat");
  check(left == std::vector<std::uint8_t>(data, data + size), "the palette file was changed");
  return 0;
}
