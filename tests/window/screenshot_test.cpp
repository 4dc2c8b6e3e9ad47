// Screenshot names and files.
#include "window/screenshot.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <thread>
#include <vector>

#include "runtime/colour.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::TempDir;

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
  const IndexedImage image = test_support::readDump(first);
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

// Links for the names of this second and the next few, each to a file that must not be made.
void plantLinks(const TempDir& dir) {
  const std::time_t now = std::time(nullptr);
  for (std::time_t second = now; second < now + 5; ++second) {
    std::tm local{};
    ::localtime_r(&second, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("kestrum-") + stamp;
    std::filesystem::create_symlink(dir / "elsewhere" / (base + ".png"), dir / (base + ".png"));
  }
}

TEST(SaveScreenshot, ADanglingLinkIsATakenNameAndLeadsNowhere) {
  TempDir dir;
  std::filesystem::create_directory(dir / "elsewhere");
  plantLinks(dir);
  const auto saved = saveScreenshot(patternedScreen(), dir.path());
  EXPECT_EQ(test_support::entriesIn(dir / "elsewhere"), 0u) << "a file was made through a link";
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(saved))) << saved;
  EXPECT_TRUE(saved.filename().string().ends_with("-2.png")) << saved;
}

TEST(SaveScreenshot, TwoGamesSavingAtTheSameSecondNeverOverwriteEachOther) {
  TempDir dir;
  constexpr int games = 4;
  constexpr int shotsEach = 10;
  std::vector<std::vector<std::filesystem::path>> saved(games);
  {
    std::vector<std::jthread> threads;
    for (int game = 0; game < games; ++game) {
      threads.emplace_back([&, game] {
        const Screen screen = patternedScreen();
        for (int shot = 0; shot < shotsEach; ++shot) {
          saved[game].push_back(saveScreenshot(screen, dir.path()));
        }
      });
    }
  }
  std::set<std::filesystem::path> names;
  for (const auto& paths : saved) names.insert(paths.begin(), paths.end());
  EXPECT_EQ(names.size(), std::size_t{games * shotsEach}) << "two saves named the same file";
  EXPECT_EQ(test_support::entriesIn(dir.path()), std::size_t{games * shotsEach});
}

}  // namespace
}  // namespace kestrum
