// The remembered window: its file read back, and what a damaged one gives.
#include "app/window_state.h"

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::TempDir;
using test_support::writeTextFile;

TEST(WindowState, SavedAndLoadedBack) {
  TempDir home;
  const std::string directory = (home / "state" / "kestrum").string();
  // Loading comes before the first save, while the directory does not exist yet; saving then has
  // to create both of its levels.
  EXPECT_EQ(loadWindowState(directory), RememberedWindow{}) << "never saved: nothing remembered";
  const RememberedWindow window{1000, 750, 3, true};
  std::string why;
  ASSERT_TRUE(saveWindowState(directory, window, why)) << why;
  EXPECT_EQ(loadWindowState(directory), window);
}

TEST(WindowState, AWriteThatFailsSaysWhy) {
  TempDir home;
  writeTextFile(home / "file", "x");
  std::string why;
  // A regular file stands where a parent directory is needed, so the directory cannot be created.
  EXPECT_FALSE(saveWindowState((home / "file" / "kestrum").string(), {}, why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(saveWindowState("", {}, why));
}

TEST(WindowState, LinesThatCannotBeUsedArePassedOver) {
  struct Case {
    const char* text;
    RememberedWindow expected;
  };
  // Expected values are width, height, scale and fullscreen. Width and height count only as a
  // pair, so one bad or absent value drops both, yet a good line after them is still used: "height
  // = lots" loses the size but keeps fullscreen.
  const Case cases[] = {
      {"width = 640\nheight = 480\nfullscreen = no\n", {640, 480, std::nullopt, false}},
      {"width = 640\n", {}},  // half a size is none
      {"width = -5\nheight = 480\n", {}},
      {"width = 640\nheight = lots\nfullscreen = yes\n", {std::nullopt, std::nullopt, {}, true}},
      {"garbage\nwidth = 800\nheight = 600\nscale = 2\n", {800, 600, 2, false}},
  };
  for (const auto& c : cases) {
    // Names the failing text, since all cases share one expectation.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseWindowState(c.text), c.expected);
  }
}

}  // namespace
}  // namespace kestrum
