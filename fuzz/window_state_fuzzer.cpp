// Remembered-window files of any bytes, read from the state folder as the window reads them:
// what is remembered is a whole size or none, every figure within its range; written back and
// read again it is the same; the file is never left open.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/window_state.h"
#include "fuzz_support.h"

namespace {

using namespace kestrum;
using fuzzing::check;

constexpr int largestSize = 65535;

bool inRange(const std::optional<int>& figure) {
  return !figure || (*figure >= 1 && *figure <= largestSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string directory = (fuzzing::scratchDirectory() / "state").string();
  std::filesystem::create_directories(directory);
  fuzzing::writeScratchFile("state/window", data, size);
  const fuzzing::Descriptors descriptors;
  std::string why;
  const RememberedWindow window = loadWindowState(directory, why);
  check(descriptors.unchanged(), "the state file was left open");
  check(why.empty(), "a regular file could not be read");
  // Only the start of the file is read: this program writes a few short lines.
  const std::string_view text(reinterpret_cast<const char*>(data),
                              std::min<std::size_t>(size, 4096));
  check(window == parseWindowState(text), "the file reads otherwise than its text");
  check(window.width.has_value() == window.height.has_value(), "half a size remembered");
  check(inRange(window.width) && inRange(window.height) && inRange(window.scale),
        "a figure out of its range");
  check(parseWindowState(windowStateText(window)) == window,
        "written back, it reads as another window");
  check(saveWindowState(directory, window, why), "the state cannot be written back");
  check(loadWindowState(directory, why) == window, "saved, it loads as another window");
  check(descriptors.unchanged(), "the written state file was left open");
  return 0;
}
