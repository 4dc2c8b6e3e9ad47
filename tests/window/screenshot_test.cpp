// Screenshot names and files.
#include "window/screenshot.h"

#include <gtest/gtest.h>

#include <set>

#include "runtime/colour.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using testing::TempDir;

std::tm moment() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;  // March
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  return t;
}

struct NameCase {
  std::set<std::string> taken;
  std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.expected;
}

class ScreenshotName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ScreenshotName, IsTheTimeWithACounterOnAClash) {
  const NameCase& c = GetParam();
  const auto path = screenshotPath("/start", moment(), [&](const std::filesystem::path& p) {
    return c.taken.count(p.filename().string()) != 0;
  });
  EXPECT_EQ(path, std::filesystem::path("/start") / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clashes, ScreenshotName,
    ::testing::Values(NameCase{{}, "kestrum-20240305-070809.png"},
                      NameCase{{"kestrum-20240305-070809.png"}, "kestrum-20240305-070809-2.png"},
                      NameCase{{"kestrum-20240305-070809.png", "kestrum-20240305-070809-2.png"},
                               "kestrum-20240305-070809-3.png"},
                      // Only the name itself counts as a clash.
                      NameCase{{"kestrum-20240305-070808.png"}, "kestrum-20240305-070809.png"}));

Screen patternedScreen() {
  Screen screen;
  for (int i = 0; i < pixelCount; ++i) screen.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (int i = 0; i < 256; ++i) {
    screen.palette[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64),
                         static_cast<std::uint8_t>(i / 4)};
  }
  return screen;
}

TEST(SaveScreenshot, WritesTheScreenAsAnIndexedPngInTheDirectory) {
  TempDir dir;
  const Screen screen = patternedScreen();
  const auto first = saveScreenshot(screen, dir.path());
  const auto second = saveScreenshot(screen, dir.path());
  EXPECT_EQ(first.parent_path(), dir.path());
  EXPECT_NE(first, second) << "a second screenshot must not overwrite the first";
  EXPECT_TRUE(first.filename().string().starts_with("kestrum-"));
  const IndexedImage image = testing::readDump(first);
  ASSERT_EQ(image.width, screenWidth);
  ASSERT_EQ(image.height, screenHeight);
  EXPECT_TRUE(std::equal(screen.pixels.begin(), screen.pixels.end(), image.pixels.begin()));
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(image.palette[i],
              (Rgb8{widenLevel(screen.palette[i].red), widenLevel(screen.palette[i].green),
                    widenLevel(screen.palette[i].blue)}))
        << "entry " << i;
  }
  EXPECT_TRUE(std::filesystem::exists(second));
}

TEST(SaveScreenshot, AMissingDirectoryIsAnError) {
  TempDir dir;
  EXPECT_ANY_THROW(saveScreenshot(patternedScreen(), dir / "gone"));
}

}  // namespace
}  // namespace kestrum
