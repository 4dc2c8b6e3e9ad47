// Tests for the 8x8 character set: coverage, spacing, line metrics and legibility.
#include "runtime/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kestrum {
namespace {

constexpr int firstPrintable = 0x20;
constexpr int lastPrintable = 0x7E;

const Glyph& glyph(int code) {
  return glyphFor(static_cast<std::uint8_t>(code));
}

bool isLit(const Glyph& g, int x, int y) {
  return ((g[y] >> (7 - x)) & 1) != 0;
}

// Drawn the way the font source draws it, so a failure shows the offending glyph.
std::string picture(const Glyph& g) {
  std::string out;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) out += isLit(g, x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

std::string name(int code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "'%c' (0x%02X)", code, code);
  return buf;
}

int pixelDifference(const Glyph& a, const Glyph& b) {
  int diff = 0;
  for (int y = 0; y < 8; ++y) diff += std::popcount(static_cast<unsigned>(a[y] ^ b[y]));
  return diff;
}

int topInkRow(const Glyph& g) {
  for (int y = 0; y < 8; ++y) {
    if (g[y] != 0) return y;
  }
  return -1;
}

int bottomInkRow(const Glyph& g) {
  for (int y = 7; y >= 0; --y) {
    if (g[y] != 0) return y;
  }
  return -1;
}

TEST(FontCoverage, EveryPrintableCharacterButSpaceHasInk) {
  for (int code = firstPrintable + 1; code <= lastPrintable; ++code) {
    EXPECT_NE(topInkRow(glyph(code)), -1) << name(code) << " is blank";
  }
}

TEST(FontCoverage, SpaceIsBlank) {
  EXPECT_EQ(glyph(' '), Glyph{}) << picture(glyph(' '));
}

TEST(FontCoverage, CodesOutsideThePrintableRangeAreBlank) {
  for (int code = 0; code <= 0xFF; ++code) {
    if (code >= firstPrintable && code <= lastPrintable) continue;
    EXPECT_EQ(glyph(code), Glyph{}) << "code 0x" << std::hex << code << "\n"
                                    << picture(glyph(code));
  }
}

TEST(FontSpacing, NoGlyphTouchesTheRightmostColumn) {
  // Column 7 is the gap between neighbouring characters; ink there would join them up.
  for (int code = 0; code <= 0xFF; ++code) {
    for (int y = 0; y < 8; ++y) {
      EXPECT_FALSE(isLit(glyph(code), 7, y))
          << "code 0x" << std::hex << code << " row " << y << "\n"
          << picture(glyph(code));
    }
  }
}

TEST(FontMetrics, LettersAndDigitsSitOnTheirLines) {
  struct Case {
    const char* characters;
    int top;
    int bottom;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 6},  // Cap height down to the baseline.
      {"0123456789", 0, 6},
      {"acemnorsuvwxz", 2, 6},  // x-height only.
      {"bdfhkl", 0, 6},         // Ascenders reach the cap height.
      {"i", 0, 6},              // The dot is at the cap height.
      {"t", 1, 6},              // Shorter than a full ascender.
      {"gpqy", 2, 7},           // Descenders use the one row below the baseline.
      {"j", 0, 7},
  };
  for (const Case& c : cases) {
    for (const char* p = c.characters; *p != '\0'; ++p) {
      const Glyph& g = glyph(*p);
      EXPECT_EQ(topInkRow(g), c.top) << name(*p) << "\n" << picture(g);
      EXPECT_EQ(bottomInkRow(g), c.bottom) << name(*p) << "\n" << picture(g);
    }
  }
}

TEST(FontMetrics, OnlyDescendersAndLowPunctuationReachBelowTheBaseline) {
  const std::string below = ",;_gjpqy";
  for (int code = firstPrintable; code <= lastPrintable; ++code) {
    const bool reaches = glyph(code)[7] != 0;
    EXPECT_EQ(reaches, below.find(static_cast<char>(code)) != std::string::npos)
        << name(code) << "\n"
        << picture(glyph(code));
  }
}

TEST(FontLegibility, AllPrintableGlyphsAreDistinct) {
  for (int a = firstPrintable; a <= lastPrintable; ++a) {
    for (int b = a + 1; b <= lastPrintable; ++b) {
      EXPECT_NE(glyph(a), glyph(b)) << name(a) << " and " << name(b) << " look the same\n"
                                    << picture(glyph(a));
    }
  }
}

TEST(FontLegibility, LookAlikesDifferByMoreThanAStrayPixel) {
  // Within each group a reader could mistake one character for another, so a difference of
  // one or two pixels is not enough at this size.
  const char* groups[] = {"0ODQ", "Il1|i!", "B8", "S5", "Z2", "gq9y",
                          "G6",   "oce",    "uv", "nh", "'`"};
  for (const char* group : groups) {
    for (const char* a = group; *a != '\0'; ++a) {
      for (const char* b = a + 1; *b != '\0'; ++b) {
        EXPECT_GE(pixelDifference(glyph(*a), glyph(*b)), 3)
            << name(*a) << "\n"
            << picture(glyph(*a)) << name(*b) << "\n"
            << picture(glyph(*b));
      }
    }
  }
}

TEST(FontLegibility, DistinguishingMarksArePresent) {
  // '#' must be lit, '.' must be dark, '?' may be either: only the mark that tells the
  // character from its look-alike is pinned down.
  struct Case {
    char code;
    const char* why;
    const char* mask[8];
  };
  const Case cases[] = {
      {'0',
       "the zero is crossed inside its bowl",
       {"????????", "????????", "????????", "???#????", "????????", "????????", "????????",
        "????????"}},
      {'O',
       "the letter O is hollow",
       {"????????", "??...???", "??...???", "??...???", "??...???", "??...???", "????????",
        "????????"}},
      {'I',
       "capital I has serifs on both sides at top and bottom",
       {"?#??#???", "?.??.???", "????????", "????????", "????????", "?.??.???", "?#??#???",
        "????????"}},
      {'l',
       "small l has a flag to the left and a foot to the right",
       {"?#??.???", "?.??????", "????????", "????????", "????????", "?.??????", "?.???#??",
        "????????"}},
      {'1',
       "the one has a flag to the left under a bare top, and a wide base",
       {"?.??????", "?#??????", "????????", "????????", "????????", "????????", "#????#??",
        "????????"}},
      {'i',
       "the dot of i stands apart from its stem",
       {"???#????", "........", "???#????", "????????", "????????", "????????", "????????",
        "????????"}},
      {'j',
       "the dot of j stands apart from its stem",
       {"????#???", "........", "????#???", "????????", "????????", "????????", "????????",
        "????????"}},
  };
  for (const Case& c : cases) {
    const Glyph& g = glyph(c.code);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const char want = c.mask[y][x];
        if (want == '?') continue;
        EXPECT_EQ(isLit(g, x, y), want == '#')
            << name(c.code) << ": " << c.why << " (pixel " << x << "," << y << ")\n"
            << picture(g);
      }
    }
  }
}

}  // namespace
}  // namespace kestrum
