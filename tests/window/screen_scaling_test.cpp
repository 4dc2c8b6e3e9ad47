// The processor's picture against the old two-pass drawing, worked out pixel by pixel: first
// a whole-number nearest-neighbour enlargement, then the graphics driver's linear filter.
#include "window/screen_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "host/screen_layout.h"

namespace kestrum {

void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << rect.width << "x" << rect.height << "+" << rect.x << "+" << rect.y;
}

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The driver's sample of one axis: the two pixels of the enlarged image and the weight of the
// second in 256ths, as measured on the old drawing's output.
struct Sample {
  int first, second, weight;
};
Sample sampleOf(int i, int from, int to) {
  const float centre = (static_cast<float>(i) + 0.5f) / static_cast<float>(to);
  const long fixed = std::lrint(centre * (static_cast<float>(from) * 256.0f) - 128.0f);
  const int left = static_cast<int>(std::floor(static_cast<double>(fixed) / 256.0));
  return {std::clamp(left, 0, from - 1), std::clamp(left + 1, 0, from - 1),
          static_cast<int>(fixed - 256L * left)};
}

int mix(int a, int b, int weight) {
  return (a * (256 - weight) + b * weight + 128) >> 8;
}

// The old drawing: the enlarged image, filtered across and then down, each channel rounded.
// Only the rows in `rows` are worked out; the others stay 0.
Picture oldDrawing(const PixelMemory& pixels, const ArgbColours& colours,
                   const ScreenLayout& layout, const std::vector<int>& rows) {
  const int scaleX = layout.prescaledWidth / screenWidth;
  const int scaleY = layout.prescaledHeight / screenHeight;
  auto enlarged = [&](int x, int y) {
    return colours[pixels[(y / scaleY) * screenWidth + x / scaleX]];
  };
  Picture picture{layout.target.width, layout.target.height, {}};
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (const int y : rows) {
    const Sample down = sampleOf(y, layout.prescaledHeight, picture.height);
    for (int x = 0; x < picture.width; ++x) {
      const Sample across = sampleOf(x, layout.prescaledWidth, picture.width);
      std::uint32_t colour = 0xFF000000u;
      for (int shift : {0, 8, 16}) {
        auto channel = [&](int px, int py) {
          return static_cast<int>((enlarged(px, py) >> shift) & 0xFFu);
        };
        const int upper = mix(channel(across.first, down.first), channel(across.second, down.first),
                              across.weight);
        const int lower = mix(channel(across.first, down.second),
                              channel(across.second, down.second), across.weight);
        colour |= static_cast<std::uint32_t>(mix(upper, lower, down.weight)) << shift;
      }
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = colour;
    }
  }
  return picture;
}

// Every row of a small picture; of a large one, a row in every few and the last, enough to
// meet every kind of tap many times over.
std::vector<int> rowsToCheck(int height) {
  const int step = std::max(height / 240, 1);
  std::vector<int> rows;
  for (int y = 0; y < height; y += step) rows.push_back(y);
  if (rows.back() != height - 1) rows.push_back(height - 1);
  return rows;
}

Picture drawn(ScreenScaler& scaler, const PixelMemory& pixels, const ArgbColours& colours) {
  Picture picture{scaler.width(), scaler.height(), {}};
  // Rows further apart than the picture is wide, as a texture's pitch may be.
  const int pitchPixels = picture.width + 3;
  std::vector<std::uint32_t> memory(static_cast<std::size_t>(pitchPixels) * picture.height);
  scaler.draw(pixels, colours, memory.data(), pitchPixels * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(memory[y * pitchPixels + x]);
  }
  return picture;
}

// Noise in every pixel and colour, so that every blend is of two different colours.
struct NoisyScreen {
  PixelMemory pixels{};
  ArgbColours colours{};
  NoisyScreen() {
    std::mt19937 random(16);
    for (auto& pixel : pixels) pixel = static_cast<std::uint8_t>(random());
    for (auto& colour : colours) colour = 0xFF000000u | (random() & 0xFFFFFFu);
  }
};

struct ScalingCase {
  int width, height;
  bool fourByThree;
};

void PrintTo(const ScalingCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height << (c.fourByThree ? "_4by3" : "_square");
}

std::vector<ScalingCase> scalingCases() {
  std::vector<ScalingCase> cases;
  for (int scale = 1; scale <= 16; ++scale) {
    for (bool fourByThree : {true, false}) {
      const WindowSize size = windowSizeAtScale(scale, fourByThree);
      cases.push_back({size.width, size.height, fourByThree});
    }
  }
  // Resized windows: bars, blends in both directions, a window smaller than the screen.
  for (const auto& [width, height] :
       {std::pair{800, 480}, {700, 525}, {1000, 700}, {333, 250}, {1920, 1080}, {200, 100}}) {
    cases.push_back({width, height, true});
    cases.push_back({width, height, false});
  }
  return cases;
}

class Scaling : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(Scaling, EqualsTheOldDrawingToTheBit) {
  const ScalingCase c = GetParam();
  const ScreenLayout layout = layoutScreen(c.width, c.height, c.fourByThree);
  static const NoisyScreen screen;
  const std::vector<int> rows = rowsToCheck(layout.target.height);
  const Picture want = oldDrawing(screen.pixels, screen.colours, layout, rows);

  ScreenScaler whole(layout, true);
  const Picture full = drawn(whole, screen.pixels, screen.colours);
  ASSERT_EQ(full.width, want.width);
  ASSERT_EQ(full.height, want.height);
  long wrong = 0;
  for (const int y : rows) {
    for (int x = 0; x < want.width; ++x) wrong += full.at(x, y) != want.at(x, y);
  }
  EXPECT_EQ(wrong, 0) << "pixels differ";

  // For the graphics card: an axis without blends stays at the screen's size, and the card's
  // nearest-neighbour enlargement of it gives the same picture.
  ScreenScaler card(layout, false);
  const Picture small = drawn(card, screen.pixels, screen.colours);
  const bool across = layout.prescaledWidth != layout.target.width;
  const bool down = layout.prescaledHeight != layout.target.height;
  EXPECT_EQ(small.width, across ? layout.target.width : screenWidth);
  EXPECT_EQ(small.height, down ? layout.target.height : screenHeight);
  wrong = 0;
  for (const int y : rows) {
    for (int x = 0; x < want.width; ++x) {
      wrong +=
          small.at(x * small.width / want.width, y * small.height / want.height) != want.at(x, y);
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels differ once enlarged";
}

INSTANTIATE_TEST_SUITE_P(Windows, Scaling, ::testing::ValuesIn(scalingCases()));

// The quick ways (rows widened by whole numbers, blends sixteen bytes at a time) against the
// taps worked out one pixel at a time, over every size from a sliver to wider than 4K: each
// width leaves a different remainder after the sixteen-byte blocks.
TEST(Scaling, QuickDrawingEqualsTheTapsAtEverySize) {
  static const NoisyScreen screen;
  std::vector<ScalingCase> cases = scalingCases();
  for (int width = 1; width <= 1300; width += 37) {
    for (const int height : {1, 199, 241, width * 3 / 4 + 1, width}) {
      cases.push_back({width, height, true});
      cases.push_back({width, height, false});
    }
  }
  for (const auto& [width, height] : {std::pair{3840, 2160}, {2560, 1440}, {3843, 2161}}) {
    cases.push_back({width, height, true});
    cases.push_back({width, height, false});
  }
  for (const ScalingCase& c : cases) {
    const ScreenLayout layout = layoutScreen(c.width, c.height, c.fourByThree);
    for (const bool enlargeBoth : {true, false}) {
      ScreenScaler scaler(layout, enlargeBoth);
      const int pitchPixels = scaler.width() + 1;
      const auto size = static_cast<std::size_t>(pitchPixels) * scaler.height();
      std::vector<std::uint32_t> quick(size, 0x12345678u);
      std::vector<std::uint32_t> byTaps(size, 0x12345678u);
      scaler.draw(screen.pixels, screen.colours, quick.data(), pitchPixels * 4);
      scaler.drawByTaps(screen.pixels, screen.colours, byTaps.data(), pitchPixels * 4);
      std::ostringstream name;
      PrintTo(c, &name);
      ASSERT_EQ(quick, byTaps) << name.str() << (enlargeBoth ? " whole picture" : " for the card");
    }
  }
}

// A scaler keeps the rows it worked out and redoes only what changed: over a run of screens
// (a few rows changed, at the edges and alone; one colour changed; nothing changed; every row
// changed), each draw must still give what the taps give for that screen alone. `drawChanges`
// writes into the picture it drew last; `draw` into one that holds nothing of it.
TEST(Scaling, KeptRowsFollowEveryChange) {
  static const NoisyScreen noisy;
  struct Step {
    const char* what;
    PixelMemory pixels;
    ArgbColours colours;
  };
  std::vector<Step> steps{{"the first screen", noisy.pixels, noisy.colours}};
  auto next = [&](const char* what) -> Step& {
    steps.push_back(steps.back());
    steps.back().what = what;
    return steps.back();
  };
  Step& rows = next("rows changed");
  for (const int row : {0, 1, 57, 120, 198, 199}) {
    for (int x = 0; x < screenWidth; x += 7) rows.pixels[row * screenWidth + x] ^= 0x5A;
  }
  next("one pixel changed").pixels[100 * screenWidth + 319] ^= 1;
  next("one colour changed").colours[noisy.pixels[0]] ^= 0x010203u;
  next("nothing changed");
  Step& all = next("every row changed");
  for (auto& pixel : all.pixels) pixel = static_cast<std::uint8_t>(pixel * 7 + 1);

  std::vector<ScalingCase> cases;
  for (int scale = 1; scale <= 4; ++scale) {
    for (bool fourByThree : {true, false}) {
      const WindowSize size = windowSizeAtScale(scale, fourByThree);
      cases.push_back({size.width, size.height, fourByThree});
    }
  }
  for (const auto& [width, height] : {std::pair{700, 525}, {333, 250}, {200, 100}, {1920, 1080}}) {
    cases.push_back({width, height, true});
    cases.push_back({width, height, false});
  }
  for (const ScalingCase& c : cases) {
    const ScreenLayout layout = layoutScreen(c.width, c.height, c.fourByThree);
    for (const bool enlargeBoth : {true, false}) {
      ScreenScaler changes(layout, enlargeBoth);
      ScreenScaler whole(layout, enlargeBoth);
      const int pitchPixels = changes.width() + 2;
      const auto size = static_cast<std::size_t>(pitchPixels) * changes.height();
      std::vector<std::uint32_t> kept(size, 0x12345678u);
      std::vector<std::uint32_t> before(size, 0x12345678u);
      for (const Step& step : steps) {
        std::vector<std::uint32_t> want(size, 0x12345678u);
        changes.drawByTaps(step.pixels, step.colours, want.data(), pitchPixels * 4);
        changes.drawChanges(step.pixels, step.colours, kept.data(), pitchPixels * 4);
        // What the display is told changed covers every pixel that did.
        std::vector<bool> told(size, false);
        for (const PixelRect& rect : changes.changes()) {
          for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x) told[y * pitchPixels + x] = true;
          }
        }
        for (std::size_t i = 0; i < size; ++i) {
          ASSERT_TRUE(before[i] == want[i] || told[i])
              << step.what << ": pixel " << i % pitchPixels << "," << i / pitchPixels
              << " changed untold";
        }
        before = want;
        std::vector<std::uint32_t> fresh(size, 0x12345678u);
        whole.draw(step.pixels, step.colours, fresh.data(), pitchPixels * 4);
        std::ostringstream name;
        PrintTo(c, &name);
        name << (enlargeBoth ? " whole picture, " : " for the card, ") << step.what;
        ASSERT_EQ(kept, want) << name.str() << ": only the changes drawn";
        ASSERT_EQ(fresh, want) << name.str() << ": every row drawn";
      }
    }
  }
}

// The display is told of the picture's pixels that take from the changed screen pixels and no
// more: a frame of play changes a few pixels in a dozen rows, and at 3840x2160 the whole rows
// cost the X server more than twice the rectangles around the changes.
TEST(Scaling, TellsOnlyTheChangedPixels) {
  static const NoisyScreen noisy;
  struct Case {
    const char* what;
    int scale;
    bool fourByThree;
    std::vector<std::pair<int, int>> changed;  // screen pixels, x and y
    std::vector<PixelRect> told;
  };
  const std::vector<Case> cases{
      {"nothing", 3, false, {}, {}},
      {"one pixel, square", 3, false, {{100, 50}}, {{300, 150, 3, 3}}},
      {"two pixels of a row", 3, false, {{10, 7}, {20, 7}}, {{30, 21, 33, 3}}},
      {"the corners", 2, false, {{0, 0}, {319, 199}}, {{0, 0, 2, 2}, {638, 398, 2, 2}}},
      {"two rows", 1, false, {{5, 9}, {6, 10}}, {{5, 9, 1, 1}, {6, 10, 1, 1}}},
      // Blended rows take from the rows above and below them.
      {"one pixel, 4:3", 3, true, {{100, 50}}, {{300, 179, 3, 5}}},
      {"one pixel, 4:3 at scale 1", 1, true, {{100, 50}}, {{100, 59, 1, 3}}},
  };
  for (const Case& c : cases) {
    const WindowSize size = windowSizeAtScale(c.scale, c.fourByThree);
    ScreenScaler scaler(layoutScreen(size.width, size.height, c.fourByThree), true);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(scaler.width()) * scaler.height());
    scaler.draw(noisy.pixels, noisy.colours, picture.data(), scaler.width() * 4);
    EXPECT_EQ(scaler.changes(), (std::vector<PixelRect>{{0, 0, scaler.width(), scaler.height()}}))
        << c.what << ": the first picture is told whole";
    PixelMemory pixels = noisy.pixels;
    for (const auto& [x, y] : c.changed) pixels[y * screenWidth + x] ^= 0x11;
    EXPECT_EQ(scaler.take(pixels, noisy.colours), !c.changed.empty()) << c.what;
    scaler.writeChanges(picture.data(), scaler.width() * 4);
    EXPECT_EQ(scaler.changes(), c.told) << c.what;
    EXPECT_TRUE(scaler.holds(pixels, noisy.colours)) << c.what;
    EXPECT_FALSE(scaler.take(pixels, noisy.colours)) << c.what << ": taken again";
  }
}

TEST(Scaling, TapsOfTheFourByThreeShape) {
  // At scale 1, 200 rows to 240: each window row but the first is a blend of two screen rows.
  const auto one = scalingTaps(200, 200, 240);
  ASSERT_EQ(one.size(), 240u);
  const std::vector<ScalingTap> first{{0, 0, 0},  {0, 1, 192}, {1, 2, 149}, {2, 3, 107},
                                      {3, 4, 64}, {4, 5, 21},  {4, 5, 235}};
  EXPECT_EQ(std::vector<ScalingTap>(one.begin(), one.begin() + 7), first);
  EXPECT_EQ(one.back(), (ScalingTap{199, 199, 0}));
  // At scale 3, 600 enlarged rows to 720: a blend only where two screen rows meet.
  const auto three = scalingTaps(200, 600, 720);
  const std::vector<ScalingTap> top{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 107},
                                    {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 2, 192}};
  EXPECT_EQ(std::vector<ScalingTap>(three.begin(), three.begin() + 8), top);
  // Whole-number steps without filtering: each pixel repeated.
  const auto square = scalingTaps(320, 960, 960);
  EXPECT_EQ(square[2], (ScalingTap{0, 0, 0}));
  EXPECT_EQ(square[3], (ScalingTap{1, 1, 0}));
}

TEST(Scaling, BlendRoundsEachChannel) {
  EXPECT_EQ(blendColours(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF808080u);
  EXPECT_EQ(blendColours(0xFF102030u, 0xFF102030u, 77), 0xFF102030u);
  EXPECT_EQ(blendColours(0xFF0000FFu, 0xFFFF0000u, 1), 0xFF0100FEu);  // 255 x 255/256 = 254.00
}

}  // namespace
}  // namespace kestrum
