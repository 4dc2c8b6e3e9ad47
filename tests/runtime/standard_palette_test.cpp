// The default palette of the 256-colour mode, entry by entry and block by block.
#include "runtime/standard_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace kestrum {
namespace {

// One expected palette entry: its index from 0 to 255 and its three levels from 0 to 63.
struct Entry {
  int index;
  int red, green, blue;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Entry. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Entry& e, std::ostream* out) {
  *out << "entry " << e.index << " (" << e.red << ", " << e.green << ", " << e.blue << ")";
}

// The fixture holds nothing; it only ties the one test body to the parameter lists below. Each
// Entry becomes a test of its own, so one wrong entry does not hide the others.
class StandardPaletteEntry : public ::testing::TestWithParam<Entry> {};

TEST_P(StandardPaletteEntry, HoldsTheDocumentedLevels) {
  const Entry& e = GetParam();
  const Rgb6 actual = standardPalette()[e.index];
  EXPECT_EQ(actual.red, e.red);
  EXPECT_EQ(actual.green, e.green);
  EXPECT_EQ(actual.blue, e.blue);
}

// The low three bits of the index switch on blue (1), green (2) and red (4). The dim half uses
// levels 0 and 42, the bright half 21 and 63. Entry 5 is 4 + 1, so red and blue are 42; entry 13
// is its bright partner with 63, 21, 63. Entry 6 breaks the rule with green at 21.
INSTANTIATE_TEST_SUITE_P(SixteenColours, StandardPaletteEntry,
                         ::testing::Values(Entry{0, 0, 0, 0}, Entry{1, 0, 0, 42},
                                           Entry{2, 0, 42, 0}, Entry{3, 0, 42, 42},
                                           Entry{4, 42, 0, 0}, Entry{5, 42, 0, 42},
                                           Entry{6, 42, 21, 0}, Entry{7, 42, 42, 42},
                                           Entry{8, 21, 21, 21}, Entry{9, 21, 21, 63},
                                           Entry{10, 21, 63, 21}, Entry{11, 21, 63, 63},
                                           Entry{12, 63, 21, 21}, Entry{13, 63, 21, 63},
                                           Entry{14, 63, 63, 21}, Entry{15, 63, 63, 63}));

// The steps are uneven: 5 at first, then 3 up to level 20, 4 up to 40, and finally 5, 5, 6 and 7.
// An even division would not match: entry 17 would get 63 / 15, about 4, instead of 5.
INSTANTIATE_TEST_SUITE_P(GreyRamp, StandardPaletteEntry,
                         ::testing::Values(Entry{16, 0, 0, 0}, Entry{17, 5, 5, 5},
                                           Entry{18, 8, 8, 8}, Entry{19, 11, 11, 11},
                                           Entry{20, 14, 14, 14}, Entry{21, 17, 17, 17},
                                           Entry{22, 20, 20, 20}, Entry{23, 24, 24, 24},
                                           Entry{24, 28, 28, 28}, Entry{25, 32, 32, 32},
                                           Entry{26, 36, 36, 36}, Entry{27, 40, 40, 40},
                                           Entry{28, 45, 45, 45}, Entry{29, 50, 50, 50},
                                           Entry{30, 56, 56, 56}, Entry{31, 63, 63, 63}));

// Each group walks blue, magenta, red, yellow, green, cyan through its five levels; samples
// cover every level of every group, each pure hue and the last entry.
INSTANTIATE_TEST_SUITE_P(BrightSaturated, StandardPaletteEntry,
                         ::testing::Values(Entry{32, 0, 0, 63}, Entry{33, 16, 0, 63},
                                           Entry{34, 31, 0, 63}, Entry{35, 47, 0, 63},
                                           Entry{36, 63, 0, 63}, Entry{38, 63, 0, 31},
                                           Entry{40, 63, 0, 0}, Entry{41, 63, 16, 0},
                                           Entry{44, 63, 63, 0}, Entry{46, 31, 63, 0},
                                           Entry{48, 0, 63, 0}, Entry{51, 0, 63, 47},
                                           Entry{52, 0, 63, 63}, Entry{55, 0, 16, 63}));
// Group 1 starts at 32 + 24 = 56 and its levels climb by 8: 31, 39, 47, 55, 63. Entry 79 is the
// last hue, one step short of returning to blue, so its green is 39.
INSTANTIATE_TEST_SUITE_P(BrightMedium, StandardPaletteEntry,
                         ::testing::Values(Entry{56, 31, 31, 63}, Entry{57, 39, 31, 63},
                                           Entry{58, 47, 31, 63}, Entry{59, 55, 31, 63},
                                           Entry{64, 63, 31, 31}, Entry{68, 63, 63, 31},
                                           Entry{72, 31, 63, 31}, Entry{79, 31, 39, 63}));
// The levels are 45, 49, 54, 58 and 63, with steps of 4 and 5 in turn, so a single fixed step
// cannot produce them.
INSTANTIATE_TEST_SUITE_P(BrightPale, StandardPaletteEntry,
                         ::testing::Values(Entry{80, 45, 45, 63}, Entry{81, 49, 45, 63},
                                           Entry{82, 54, 45, 63}, Entry{83, 58, 45, 63},
                                           Entry{88, 63, 45, 45}, Entry{92, 63, 63, 45},
                                           Entry{96, 45, 63, 45}, Entry{103, 45, 49, 63}));
// Group 3 starts at 32 + 3 * 24 = 104. The top level falls to 28 and the low one returns to 0,
// which gives even steps of 7.
INSTANTIATE_TEST_SUITE_P(DimSaturated, StandardPaletteEntry,
                         ::testing::Values(Entry{104, 0, 0, 28}, Entry{105, 7, 0, 28},
                                           Entry{106, 14, 0, 28}, Entry{107, 21, 0, 28},
                                           Entry{112, 28, 0, 0}, Entry{116, 28, 28, 0},
                                           Entry{120, 0, 28, 0}, Entry{127, 0, 7, 28}));
// From 14 to 28 the steps are 3, 4, 3 and 4. Entries 136 and 144 lie 8 and 16 after the start at
// 128, at pure red and pure green.
INSTANTIATE_TEST_SUITE_P(DimMedium, StandardPaletteEntry,
                         ::testing::Values(Entry{128, 14, 14, 28}, Entry{129, 17, 14, 28},
                                           Entry{130, 21, 14, 28}, Entry{131, 24, 14, 28},
                                           Entry{136, 28, 14, 14}, Entry{144, 14, 28, 14},
                                           Entry{151, 14, 17, 28}));
// The levels rise by 2 from 20 to 28.
INSTANTIATE_TEST_SUITE_P(DimPale, StandardPaletteEntry,
                         ::testing::Values(Entry{152, 20, 20, 28}, Entry{153, 22, 20, 28},
                                           Entry{154, 24, 20, 28}, Entry{155, 26, 20, 28},
                                           Entry{160, 28, 20, 20}, Entry{168, 20, 28, 20},
                                           Entry{175, 20, 22, 28}));
// The top level falls to 16 from here on, and the levels rise by 4 from 0.
INSTANTIATE_TEST_SUITE_P(DarkSaturated, StandardPaletteEntry,
                         ::testing::Values(Entry{176, 0, 0, 16}, Entry{177, 4, 0, 16},
                                           Entry{178, 8, 0, 16}, Entry{179, 12, 0, 16},
                                           Entry{184, 16, 0, 0}, Entry{192, 0, 16, 0},
                                           Entry{199, 0, 4, 16}));
// The levels rise by 2 from 8 to 16.
INSTANTIATE_TEST_SUITE_P(DarkMedium, StandardPaletteEntry,
                         ::testing::Values(Entry{200, 8, 8, 16}, Entry{201, 10, 8, 16},
                                           Entry{202, 12, 8, 16}, Entry{203, 14, 8, 16},
                                           Entry{208, 16, 8, 8}, Entry{216, 8, 16, 8},
                                           Entry{223, 8, 10, 16}));
// The range from 11 to 16 is too narrow for four equal whole steps: the levels are 11, 12, 13, 15,
// 16. Entry 247 is the last hue of all, 224 + 23.
INSTANTIATE_TEST_SUITE_P(DarkPale, StandardPaletteEntry,
                         ::testing::Values(Entry{224, 11, 11, 16}, Entry{225, 12, 11, 16},
                                           Entry{226, 13, 11, 16}, Entry{227, 15, 11, 16},
                                           Entry{232, 16, 11, 11}, Entry{240, 11, 16, 11},
                                           Entry{247, 11, 12, 16}));
// The nine groups end at 32 + 9 * 24 - 1 = 247, so eight entries remain, and the samples expect
// black.
INSTANTIATE_TEST_SUITE_P(BlackTail, StandardPaletteEntry,
                         ::testing::Values(Entry{248, 0, 0, 0}, Entry{251, 0, 0, 0},
                                           Entry{255, 0, 0, 0}));

// Six bits hold at most 63. This walks the whole palette, so it also covers entries that the
// samples above pass over.
TEST(StandardPalette, EveryLevelFitsInSixBits) {
  for (const Rgb6& c : standardPalette()) {
    EXPECT_LE(c.red, 63);
    EXPECT_LE(c.green, 63);
    EXPECT_LE(c.blue, 63);
  }
}

TEST(StandardPalette, GreyRampRisesFromBlackToWhite) {
  const Palette& p = standardPalette();
  for (int i = 16; i < 32; ++i) {
    EXPECT_EQ(p[i].red, p[i].green) << "entry " << i;
    EXPECT_EQ(p[i].green, p[i].blue) << "entry " << i;
    // Entry 16 has no predecessor within the ramp. Entry 15 before it is white at 63, so comparing
    // the two would fail.
    if (i > 16) {
      EXPECT_GT(p[i].red, p[i - 1].red) << "entry " << i;
    }
  }
}

// Within each of the nine groups the 24 hues are all different, start at pure blue, reach pure
// red at the ninth and pure green at the seventeenth, and each group is darker or paler than
// the one before it in a fixed pattern: the top level is 63, 28 or 16 for three groups each.
TEST(StandardPalette, NineHueGroupsOfTwentyFour) {
  const Palette& p = standardPalette();
  const int topLevel[9] = {63, 63, 63, 28, 28, 28, 16, 16, 16};
  for (int group = 0; group < 9; ++group) {
    // Group 0 starts at 32 and group 8 at 224, so the highest index read is 224 + 23 = 247.
    const int base = 32 + 24 * group;
    const int top = topLevel[group];
    // The set is new for each group, because hues need to differ only within their own group.
    std::set<std::tuple<int, int, int>> seen;
    for (int hue = 0; hue < 24; ++hue) {
      const Rgb6 c = p[base + hue];
      seen.insert({c.red, c.green, c.blue});
      EXPECT_LE(std::max({c.red, c.green, c.blue}), top) << "entry " << base + hue;
    }
    // A repeated hue would leave the set smaller than 24.
    EXPECT_EQ(seen.size(), 24u) << "group " << group;
    // The six legs of the colour circle take four steps each. Red lies two legs after blue, at 8,
    // and green four legs after it, at 16: entries 32, 40 and 48 in the first group.
    const Rgb6 blue = p[base], red = p[base + 8], green = p[base + 16];
    EXPECT_EQ(blue.blue, top);
    EXPECT_EQ(red.red, top);
    EXPECT_EQ(green.green, top);
    // Saturation: the low level is 0 in the first group of each intensity and above 0 after.
    const int low = blue.red;
    EXPECT_EQ(blue.green, low);
    EXPECT_EQ(red.green, low);
    EXPECT_EQ(red.blue, low);
    EXPECT_EQ(green.red, low);
    // Both sides are truth values that must agree. Group 4 starts at entry 128 with 14, 14, 28:
    // its low level is not 0 and 4 % 3 is not 0, so the check holds.
    EXPECT_EQ(low == 0, group % 3 == 0) << "group " << group;
  }
}

TEST(StandardPalette, SixteenColoursBrightHalfIsTheDimHalfLifted) {
  // Entries 8 to 15 are entries 0 to 7 with 21 added to every level (brown, 6, is the exception
  // of the dim half: its green is 21, not 42).
  const Palette& p = standardPalette();
  for (int i = 0; i < 8; ++i) {
    // Entry 6 is 42, 21, 0, and lifting it would give 63, 42, 21, but entry 14 has green 63.
    if (i == 6) continue;
    EXPECT_EQ(p[i + 8].red, p[i].red + 21) << "entry " << i + 8;
    EXPECT_EQ(p[i + 8].green, p[i].green + 21) << "entry " << i + 8;
    EXPECT_EQ(p[i + 8].blue, p[i].blue + 21) << "entry " << i + 8;
  }
}

}  // namespace
}  // namespace kestrum
