// Screenshot names and files.
#include "window/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>
#include <vector>

#include "os/user_directories.h"
#include "os/whole_file.h"
#include "runtime/colour.h"
#include "support/file_bytes.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::TempDir;

// Checks how a screenshot gets its name, folder, shape and contents. The naming tests give
// screenshotPath a fixed time and a callback that says which names are taken, so they need no
// files on disk. The saving tests run saveScreenshot in scratch directories and look at what is
// there afterwards, through planted links and from several threads too. Shapes and folder choices
// are checked against tables of cases.
std::tm moment() {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so these fields come out as the stamp
  // 20240305-070809.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;  // March
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  return t;
}

struct NameCase {
  // Bare file names without a directory, as the test's callback compares them.
  std::set<std::string> taken;
  std::string expected;
};

// GoogleTest finds this overload by the argument's type and prints the expected name for a case,
// not the struct's raw bytes.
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

// A folder where every name seems taken (the system reading them cut short) ends the search
// with a message naming it, where the counter once ran on for ever.
TEST(ScreenshotName, TheSearchEndsWhenEveryNameIsTaken) {
  std::size_t asked = 0;
  try {
    screenshotPath("/start/\x1b[1m", moment(), [&](const std::filesystem::path&) {
      ++asked;
      return true;
    });
    ADD_FAILURE() << "a name was given where every one was taken";
  } catch (const FileError& error) {
    // The raw escape byte in the folder's name must appear as the four characters \x1B, so that
    // printing the message sends no control sequence to a terminal.
    EXPECT_STREQ(error.what(),
                 "the names kestrum-20240305-070809.png to kestrum-20240305-070809-1000.png in "
                 "'/start/\\x1B[1m' are all taken");
  }
  // The plain name and the counters 2 to 1000 make 1 + 999 = 1000 questions.
  EXPECT_EQ(asked, 1000u);
}

Screen patternedScreen() {
  Screen screen;
  // Indices run from 0 to 250 and then repeat. As 320 is no multiple of 251, each row is shifted
  // against the one above: row 1 starts with 320 * 7 % 251 = 232, so a row written twice or out of
  // place shows up.
  for (int i = 0; i < pixelCount; ++i) screen.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (int i = 0; i < 256; ++i) {
    // Levels stay within 0 to 63. Red and green repeat every 64 entries and blue tells the repeats
    // apart: entry 6 is {6, 57, 1}, entry 70 is {6, 57, 17}.
    screen.palette[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64),
                         static_cast<std::uint8_t>(i / 4)};
  }
  return screen;
}

TEST(SaveScreenshot, WritesTheScreenAsAnIndexedPngInTheDirectory) {
  TempDir dir;
  const Screen screen = patternedScreen();
  const auto first = saveScreenshot(screen, dir.path());
  // Usually this falls in the same second as the first save and needs a counter; if the clock has
  // moved on, the stamp differs. The names must differ either way.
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
    // The PNG's palette has 8 bits a channel, so the screen's levels are widened before they are
    // compared.
    EXPECT_EQ(image.palette[i],
              (Rgb8{widenLevel(screen.palette[i].red), widenLevel(screen.palette[i].green),
                    widenLevel(screen.palette[i].blue)}))
        << "entry " << i;
  }
  EXPECT_TRUE(std::filesystem::exists(second));
}

TEST(SaveScreenshot, AMissingDirectoryIsMadeAndOneThatCannotBeIsAnError) {
  TempDir dir;
  const auto saved = saveScreenshot(patternedScreen(), dir / "Pictures" / "kestrum");
  EXPECT_EQ(saved.parent_path(), dir / "Pictures" / "kestrum");
  EXPECT_TRUE(std::filesystem::is_regular_file(saved));
  test_support::writeTextFile(dir / "file", "not a folder");
  // A regular file stands where a parent folder is needed, so the directory cannot be made.
  EXPECT_ANY_THROW(saveScreenshot(patternedScreen(), dir / "file" / "kestrum"));
}

// The pictures folder is the user's own: never written through a link on its way (to a folder
// of root's, when root runs the game with the user's HOME), and made from the home folder down.
TEST(SaveScreenshot, ThePicturesFolderIsNeverReachedThroughALink) {
  TempDir dir;
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directories(dir / "other");
  const char* oldHome = std::getenv("HOME");
  // Copied before HOME is changed, since setenv may invalidate the pointer. Afterwards oldHome
  // only tells whether HOME was set at all; the text to restore comes from this copy.
  const std::string savedHome = oldHome == nullptr ? "" : oldHome;
  ::setenv("HOME", (dir / "home").c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  const std::filesystem::path pictures = picturesDirectory();
  EXPECT_EQ(pictures, dir / "home/Pictures/kestrum");
  EXPECT_TRUE(isPicturesFolder(pictures));
  // The home folder is still empty here, so this save also has to make both Pictures and kestrum.
  const auto saved = saveScreenshot(patternedScreen(), pictures);
  EXPECT_EQ(saved.parent_path(), pictures);
  std::filesystem::remove_all(dir / "home/Pictures");
  // The same path now leads through a link into `other`. A save that followed it would make
  // other/kestrum, so finding `other` empty shows that the refusal came before anything was
  // created.
  std::filesystem::create_directory_symlink(dir / "other", dir / "home/Pictures");
  EXPECT_THROW(saveScreenshot(patternedScreen(), pictures), FileError);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "other"));
  if (oldHome == nullptr) {
    ::unsetenv("HOME");
  } else {
    ::setenv("HOME", savedHome.c_str(), 1);
  }
}

// A screen whose every row has a value of its own, with columns told apart too.
Screen rowsAndColumns() {
  Screen screen;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      // Even columns hold the row's number and odd ones 255 minus it: row 10 reads 10, 245, 10,
      // 245. The two are never equal, so neighbouring columns always differ, and column 0 names
      // the row.
      screen.pixels[y * screenWidth + x] = static_cast<std::uint8_t>(x % 2 == 0 ? y : 255 - y);
    }
  }
  return screen;
}

struct ShapeCase {
  ScreenshotShape shape;
  int width, height;
  int shortestRow, tallestRow;  // how many picture rows each screen row takes
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height;
}

class ScreenshotShapes : public ::testing::TestWithParam<ShapeCase> {};

// Every screen pixel is repeated whole: each column `scale` times, each row as often as the
// shape asks, in order, with the screen's own indices.
TEST_P(ScreenshotShapes, RepeatEveryPixelWholeInTheShapeAsked) {
  const ShapeCase& c = GetParam();
  const Screen screen = rowsAndColumns();
  const IndexedImage image = screenshotImage(screen, c.shape);
  ASSERT_EQ(image.width, c.width);
  ASSERT_EQ(image.height, c.height);
  ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
  ASSERT_EQ(image.palette.size(), 256u);
  std::vector<int> rowsOf(screenHeight, 0);
  int lastScreenRow = 0;
  for (int row = 0; row < image.height; ++row) {
    const std::uint8_t* line = image.pixels.data() + static_cast<std::size_t>(row) * c.width;
    // Column 0 of rowsAndColumns() holds the row's own number, so the first pixel tells which
    // screen row this picture row was taken from.
    const int screenRow = line[0];
    ASSERT_GE(screenRow, lastScreenRow) << "picture row " << row;
    lastScreenRow = screenRow;
    ++rowsOf[screenRow];
    for (int column = 0; column < c.width; ++column) {
      // The division maps each run of `scale` columns to one screen column: at scale 3, columns 0
      // to 2 give 0 and column 3 gives 1.
      ASSERT_EQ(line[column], screen.pixels[screenRow * screenWidth + column / c.shape.scale])
          << "picture row " << row << ", column " << column;
    }
  }
  // A screen row left out altogether would count 0 here and fail, as the smallest count expected
  // is 1.
  EXPECT_EQ(*std::min_element(rowsOf.begin(), rowsOf.end()), c.shortestRow);
  EXPECT_EQ(*std::max_element(rowsOf.begin(), rowsOf.end()), c.tallestRow);
}

// The height is 200 or, in the taller shape, 240 times the scale. At scale 2 that is 480 rows for
// 200, or 2.4 each, so some screen rows take 2 and others 3.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenshotShapes,
                         ::testing::Values(ShapeCase{{1, false}, 320, 200, 1, 1},
                                           ShapeCase{{3, false}, 960, 600, 3, 3},
                                           ShapeCase{{1, true}, 320, 240, 1, 2},
                                           ShapeCase{{2, true}, 640, 480, 2, 3},
                                           // Six rows each, as the old display's 1.2 makes 5.
                                           ShapeCase{{5, true}, 1600, 1200, 6, 6}));

TEST(ScreenshotShape, IsTheWholeScaleTheWindowShowsWithinTheLimits) {
  EXPECT_EQ(shapeAsShown(0, true), (ScreenshotShape{1, true}));  // not drawn yet
  // One pixel short of two screen widths still counts as scale 1: the scale is rounded down.
  EXPECT_EQ(shapeAsShown(639, false), (ScreenshotShape{1, false}));
  EXPECT_EQ(shapeAsShown(640, true), (ScreenshotShape{2, true}));
  // A 4:3 picture 1080 high is 1440 wide, and 1440 / 320 = 4.5 gives 4.
  EXPECT_EQ(shapeAsShown(1440, true), (ScreenshotShape{4, true}));  // 1920x1080 in fullscreen
  EXPECT_EQ(shapeAsShown(16 * 320, true), (ScreenshotShape{largestScreenshotScale, true}));
}

struct PlaceCase {
  const char* what;
  std::filesystem::path start;
  bool fromTerminal;
  std::filesystem::path pictures;
  std::filesystem::path expected;
};

TEST(ScreenshotDirectory, FromTheDesktopThePicturesFolderElseTheStartDirectory) {
  TempDir home;
  const std::filesystem::path pictures = home / "Pictures" / "kestrum";
  std::filesystem::create_directory(home / "games");
  // The pictures folder is expected only when the start is not from a terminal, the start
  // directory is the home folder or /, and a pictures folder is known. An empty path means unknown
  // or gone. The trailing slash has a case of its own because the two paths compare unequal as
  // they stand.
  const PlaceCase cases[] = {
      {"the desktop's start in the home folder", home.path(), false, pictures, pictures},
      {"the home folder with a slash", home.path() / "", false, pictures, pictures},
      {"the desktop's start in /", "/", false, pictures, pictures},
      {"a terminal in the home folder", home.path(), true, pictures, home.path()},
      {"a launcher's own directory", home / "games", false, pictures, home / "games"},
      {"no pictures folder known", home.path(), false, "", home.path()},
      {"a start directory that is gone", "", false, pictures, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(screenshotDirectory(c.start, c.fromTerminal, home.path(), c.pictures), c.expected);
  }
}

// Links for the names of this second and the next few, each to a file that must not be made.
void plantLinks(const TempDir& dir) {
  const std::time_t now = std::time(nullptr);
  // Five seconds are covered because the save reads the clock later than this loop and may fall in
  // a following second.
  for (std::time_t second = now; second < now + 5; ++second) {
    std::tm local{};
    ::localtime_r(&second, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("kestrum-") + stamp;
    // The target does not exist, so a check that follows links would call the name free, and
    // creating the file through the link would put it in `elsewhere`.
    std::filesystem::create_symlink(dir / "elsewhere" / (base + ".png"), dir / (base + ".png"));
  }
}

TEST(SaveScreenshot, ADanglingLinkIsATakenNameAndLeadsNowhere) {
  TempDir dir;
  std::filesystem::create_directory(dir / "elsewhere");
  plantLinks(dir);
  const auto saved = saveScreenshot(patternedScreen(), dir.path());
  EXPECT_EQ(test_support::entriesIn(dir / "elsewhere"), 0u) << "a file was made through a link";
  // symlink_status does not follow links, so a saved path that is itself a link fails here.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(saved))) << saved;
  // Only the plain names are planted, so the first counter must be free.
  EXPECT_TRUE(saved.filename().string().ends_with("-2.png")) << saved;
}

TEST(SaveScreenshot, TwoGamesSavingAtTheSameSecondNeverOverwriteEachOther) {
  TempDir dir;
  constexpr int games = 4;
  constexpr int shotsEach = 10;
  // Sized before the threads start: each appends only to its own inner vector and the outer one
  // never moves, so no lock is needed.
  std::vector<std::vector<std::filesystem::path>> saved(games);
  {
    // A jthread joins when destroyed, so the end of this block waits for all the saves before
    // `saved` is read.
    std::vector<std::jthread> threads;
    threads.reserve(games);
    for (int game = 0; game < games; ++game) {
      // `game` is captured by value, as the loop goes on changing its own while the thread runs.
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
  // The set merges equal names, so 4 x 10 saves must leave 40 different ones.
  EXPECT_EQ(names.size(), std::size_t{games} * shotsEach) << "two saves named the same file";
  // Exactly as many entries as saves also means that no temporary file was left behind.
  EXPECT_EQ(test_support::entriesIn(dir.path()), std::size_t{games} * shotsEach);
}

}  // namespace
}  // namespace kestrum
