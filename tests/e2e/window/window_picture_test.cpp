// What the X server shows of the window: the dump's pixels, scaled, in the right shape.
#include <png.h>

#include <cmath>

#include "e2e/window/window_fixture.h"

namespace kestrum::test_support {
namespace {

class WindowPicture : public WindowTest {};

TEST_F(WindowPicture, SquarePixelsShowExactlyTheDumpOfThePoll) {
  const IndexedImage prompt = promptScreen();
  // The prompt holds still: the screen a few polls earlier is the same, so any moment will do.
  const IndexedImage earlier = headlessScreenAt(data.path(), holdThePrompt, promptPoll - 50);
  ASSERT_TRUE(prompt.pixels == earlier.pixels && prompt.palette == earlier.palette);

  auto game = launch({"--no-aspect", "--scale", "2", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  const auto size = display.geometry(window);
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 400);
  EXPECT_TRUE(waitUntilShown(window, prompt, 2));
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM);
}

// In 4:3 each screen row is 2.4 window rows: linear filtering blends the edges of the rows, but
// the row of window pixels nearest a screen row's middle shows only that row's colours.
::testing::AssertionResult showsFourByThree(const RgbImage& window, const IndexedImage& dump,
                                            int x0, int width) {
  if (window.height != 480 || window.width < x0 + width) {
    return ::testing::AssertionFailure()
           << "the window is " << window.width << "x" << window.height;
  }
  const double columnsPerPixel = width / 320.0;
  for (int y = 0; y < dump.height; ++y) {
    const int row = static_cast<int>(std::lround(2.4 * y + 0.7));
    for (int x = 0; x < dump.width; ++x) {
      const int column = x0 + static_cast<int>((x + 0.5) * columnsPerPixel);
      const Rgb8 want = dump.palette.at(dump.pixels[y * dump.width + x]);
      const Rgb8 got = window.at(column, row);
      if (got.red != want.red || got.green != want.green || got.blue != want.blue) {
        return ::testing::AssertionFailure()
               << "screen pixel " << x << "," << y << " at window " << column << "," << row
               << " is " << int{got.red} << "," << int{got.green} << "," << int{got.blue};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult blackColumns(const RgbImage& window, int from, int to) {
  for (int y = 0; y < window.height; ++y) {
    for (int x = from; x < to; ++x) {
      if (!(window.at(x, y) == Rgb8{})) {
        return ::testing::AssertionFailure() << "window pixel " << x << "," << y << " is not black";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(WindowPicture, FourByThreeKeepsItsShapeWhenTheWindowIsResized) {
  const IndexedImage prompt = promptScreen();
  auto game = launch({"--scale", "2", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  const auto size = display.geometry(window);
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 480);

  auto waitFor = [&](auto check) {
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(30000);
    ::testing::AssertionResult last = ::testing::AssertionFailure();
    while (std::chrono::steady_clock::now() < deadline) {
      last = check(display.capture(window));
      if (last) return last;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return last;
  };
  EXPECT_TRUE(
      waitFor([&](const RgbImage& shot) { return showsFourByThree(shot, prompt, 0, 640); }));

  // Wider than 4:3: the same picture in the middle, black bars of 80 pixels on either side.
  display.resize(window, 800, 480);
  EXPECT_TRUE(waitFor([&](const RgbImage& shot) {
    if (shot.width != 800) return ::testing::AssertionFailure() << "width " << shot.width;
    auto bars = blackColumns(shot, 0, 80);
    if (bars) bars = blackColumns(shot, 720, 800);
    return bars ? showsFourByThree(shot, prompt, 80, 640) : bars;
  }));
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM);
}

// A window made enormous (nothing stops it without a window manager) is not drawn, said once;
// the game goes on in bounded memory and draws again once the window is smaller.
TEST_F(WindowPicture, AHugeWindowIsNotDrawnAndTheGameGoesOn) {
  const IndexedImage prompt = promptScreen();
  auto game = launch({"--no-aspect", "--scale", "2", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, prompt, 2)) << game->err();

  // 16000x16000 took a gigabyte; 32767x32767 overflowed the surface's size and ended the game.
  for (const int side : {16000, 32767}) {
    SCOPED_TRACE(side);
    display.resize(window, side, side);
    EXPECT_EQ(display.geometry(window).width, side);
    std::this_thread::sleep_for(milliseconds(1500));  // frames go by at the huge size
    ASSERT_FALSE(game->waitFor(milliseconds(0))) << game->err();
  }
  const std::string said = "it is drawn at most, so it is not drawn";
  const std::string err = game->err();
  EXPECT_NE(err.find(said), std::string::npos) << err;
  EXPECT_EQ(err.find(said), err.rfind(said)) << "said more than once: " << err;
  // Not one huge surface: the game's own memory, with a wide margin.
  EXPECT_LT(game->peakMemoryKiB(), 400 * 1024);

  display.resize(window, 640, 400);
  EXPECT_TRUE(waitUntilShown(window, prompt, 2)) << game->err();
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM);
}

// A picture that the window showed before the processor drew it: 8-bit RGB.
RgbImage readOldPicture(const std::string& name) {
  const std::string path = std::string(KESTRUM_OLD_PICTURES) + "/" + name + ".png";
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path << ": " << png.message;
    return {};
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot read " << path << ": " << png.message;
    return {};
  }
  RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    image.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return image;
}

::testing::AssertionResult sameImage(const RgbImage& got, const RgbImage& want) {
  if (got.width != want.width || got.height != want.height) {
    return ::testing::AssertionFailure() << "the window is " << got.width << "x" << got.height
                                         << ", not " << want.width << "x" << want.height;
  }
  long differ = 0;
  int first = -1;
  for (std::size_t i = 0; i < want.pixels.size(); ++i) {
    if (got.pixels[i] == want.pixels[i]) continue;
    if (differ++ == 0) first = static_cast<int>(i);
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ, the first at "
                                       << first % want.width << "," << first / want.width;
}

// The prompt as the window showed it when the graphics driver drew it in two passes (a
// whole-number enlargement, then a linear stretch), captured under this virtual X server.
struct OldPicture {
  const char* name;
  std::vector<std::string> options;
  int resizeWidth = 0;  // 0: the window keeps the size of its scale
  int resizeHeight = 0;
};

void PrintTo(const OldPicture& picture, std::ostream* out) {
  *out << picture.name;
}

class SamePicture : public WindowTest,
                    public ::testing::WithParamInterface<std::tuple<OldPicture, std::string>> {};

TEST_P(SamePicture, EitherWayOfDrawingShowsThePictureOfTheOldDrawing) {
  const auto& [old, drawing] = GetParam();
  const RgbImage want = readOldPicture(old.name);
  ASSERT_GT(want.width, 0);
  std::vector<std::string> options = old.options;
  options.insert(options.end(), {"--draw-with", drawing, "--keys", keys(holdThePrompt)});
  auto game = launch(options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  if (old.resizeWidth != 0) display.resize(window, old.resizeWidth, old.resizeHeight);
  // The prompt shows some ten seconds after the start, and then holds still.
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(40000);
  ::testing::AssertionResult last = ::testing::AssertionFailure() << "nothing captured";
  while (std::chrono::steady_clock::now() < deadline &&
         !(last = sameImage(display.capture(window), want))) {
    std::this_thread::sleep_for(milliseconds(200));
  }
  EXPECT_TRUE(last);
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SamePicture,
    ::testing::Combine(
        ::testing::Values(OldPicture{"four-by-three-scale-1", {"--scale", "1"}},
                          OldPicture{"four-by-three-scale-2", {"--scale", "2"}},
                          OldPicture{"four-by-three-scale-3", {"--scale", "3"}},
                          OldPicture{"square-scale-2", {"--no-aspect", "--scale", "2"}},
                          // Bars on both sides.
                          OldPicture{"four-by-three-800x480", {"--scale", "2"}, 800, 480},
                          // Blends across as well as down.
                          OldPicture{"four-by-three-700x525", {"--scale", "2"}, 700, 525}),
        ::testing::Values(std::string("cpu"), std::string("gpu"))),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name + "_" + std::get<1>(info.param);
    });

}  // namespace
}  // namespace kestrum::test_support
