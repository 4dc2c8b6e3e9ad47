// kestrum-dodge-keys: writes a key script under which the craft dodges every missile.
//   kestrum-dodge-keys POLLS [FILE]
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "dodge_script.h"

namespace {

// Returns the exit status 2, so that main can return the call directly; failures while writing
// give 1.
int usage() {
  std::cerr << "usage: kestrum-dodge-keys POLLS [FILE]\n"
               "Writes a key script for POLLS key polls (to standard output, or to FILE) that "
               "keeps\nthe craft out of every missile's way.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage();
  const std::string_view text = argv[1];
  std::uint64_t polls = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), polls);
  // from_chars stops at the first character that is not a digit, so "100x" yields 100 with end at
  // the x and is refused. Signs, empty text and numbers too large for 64 bits are refused as well.
  if (error != std::errc{} || end != text.data() + text.size() || polls == 0) return usage();

  std::ofstream file;
  if (argc == 3) {
    // Opened before the game is played, so a bad path fails at once.
    file.open(argv[2], std::ios::trunc);
    if (!file) {
      std::cerr << "kestrum-dodge-keys: cannot write '" << argv[2] << "'\n";
      return 1;
    }
  }
  std::ostream& out = argc == 3 ? file : std::cout;
  try {
    kestrum::bench::writeDodgeScript(out, polls);
  } catch (const std::exception& error) {
    std::cerr << "kestrum-dodge-keys: " << error.what() << "\n";
    return 1;
  }
  // Pushes out buffered text first, so that the check below sees a late write error.
  out.flush();
  if (!out) {
    std::cerr << "kestrum-dodge-keys: writing the script failed\n";
    return 1;
  }
  return 0;
}
