// Random numbers, rounding down and the conversions to integers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "runtime/conversions.h"
#include "runtime/random_generator.h"
#include "runtime/run_time_error.h"

namespace kestrum {
namespace {

TEST(NextRandom, FirstDrawsFromTheFixedStart) {
  RandomGenerator random;
  EXPECT_EQ(random.state(), 327680u);
  const std::uint32_t states[] = {11837123, 8949370, 9722709};
  const float values[] = {0.70554751f, 0.53342402f, 0.57951862f};
  for (int i = 0; i < 3; ++i) {
    const float value = random.nextRandom();
    EXPECT_EQ(random.state(), states[i]) << "draw " << i + 1;
    EXPECT_EQ(value, static_cast<float>(states[i] / 16777216.0)) << "draw " << i + 1;
    EXPECT_NEAR(value, values[i], 1e-7) << "draw " << i + 1;
  }
}

// States after n draws from the start, worked out once when this test was written, by
// evaluating state = (state * 16598013 + 12820163) mod 2^24 from 327680 in Python's exact
// integers, apart from the code under test.
TEST(NextRandom, LateStatesOfTheFixedSequence) {
  const std::pair<std::uint32_t, std::uint32_t> late[] = {
      {1, 11837123}, {10, 11895682}, {1000, 7849384}, {100000, 10507168}};
  RandomGenerator random, again;
  std::uint32_t drawn = 0;
  for (const auto& [draws, state] : late) {
    float value = 0;
    for (; drawn < draws; ++drawn) {
      value = random.nextRandom();
      ASSERT_EQ(value, again.nextRandom()) << "draw " << drawn + 1;
    }
    EXPECT_EQ(random.state(), state) << "after " << draws << " draws";
    EXPECT_EQ(value, static_cast<float>(state / 16777216.0)) << "after " << draws << " draws";
  }
}

// The multiplier is 1 more than a multiple of 4 and the addend odd, so the sequence runs through
// all 2^24 states before it repeats: back at the start after 2^24 draws (so its period is a
// power of two) and not after 2^23 (so it is no smaller). Every value from 0 to 1 - 2^-24 comes
// once, and the largest, scaled to a row or a column, stays below the edge.
TEST(NextRandom, RunsThroughEveryStateBeforeItRepeats) {
  RandomGenerator random;
  float largest = 0;
  for (std::uint32_t draw = 1; draw <= (1u << 24); ++draw) {
    const float value = random.nextRandom();
    largest = std::max(largest, value);
    if (draw == (1u << 23)) {
      EXPECT_EQ(random.state(), 8716288u) << "after 2^23 draws";  // worked out as above
    }
  }
  EXPECT_EQ(random.state(), 327680u) << "after 2^24 draws";
  EXPECT_EQ(largest, static_cast<float>(16777215 / 16777216.0));
  EXPECT_LT(roundDown(static_cast<double>(largest) * 319), 319);
  EXPECT_LT(roundDown(static_cast<double>(largest) * 640), 640);
}

TEST(RoundDown, LargestWholeNumberNotAbove) {
  const std::pair<double, double> cases[] = {
      {318.999, 318}, {-0.5, -1},     {0.0, 0},
      {3.0, 3},       {-3.0, -3},     {2.5, 2},
      {-2.5, -3},     {0.9999999, 0}, {16777215.5, 16777215},
      {-1e-9, -1},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(roundDown(x), expected) << "x = " << x;
}

struct ConversionCase {
  double x;
  std::optional<std::int64_t> result;  // none: error 6
};

template <typename Convert>
void checkConversions(const std::vector<ConversionCase>& cases, Convert convert) {
  for (const auto& c : cases) {
    if (c.result) {
      EXPECT_EQ(convert(c.x), *c.result) << "x = " << c.x;
    } else {
      try {
        convert(c.x);
        ADD_FAILURE() << "no overflow for x = " << c.x;
      } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::overflow) << "x = " << c.x;
      }
    }
  }
}

TEST(ToInteger16, TiesToEvenAndOverflowOutsideTheRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  checkConversions({{2.5, 2},
                    {3.5, 4},
                    {-2.5, -2},
                    {0.5, 0},
                    {-0.5, 0},
                    {1.5, 2},
                    {2.4999, 2},
                    {2.5001, 3},
                    {255, 255},
                    {32767, 32767},
                    {32767.49, 32767},
                    {32766.5, 32766},
                    {-32768, -32768},
                    {-32768.5, -32768},       // rounds to the even -32768, inside the range
                    {32767.5, std::nullopt},  // rounds to 32768
                    {32768, std::nullopt},
                    {-32768.51, std::nullopt},
                    {-32769, std::nullopt},
                    {-32769.5, std::nullopt},
                    {1e10, std::nullopt},
                    {nan, std::nullopt},
                    {inf, std::nullopt},
                    {-inf, std::nullopt}},
                   [](double x) { return toInteger16(x); });
}

TEST(ToInteger32, TiesToEvenAndOverflowOutsideTheRange) {
  checkConversions({{2.5, 2},
                    {-3.5, -4},
                    {16777215, 16777215},
                    {4144959.0, 4144959},
                    {2147483647, 2147483647},
                    {2147483646.5, 2147483646},
                    {-2147483648.0, -2147483648LL},
                    {-2147483648.5, -2147483648LL},
                    {2147483647.5, std::nullopt},
                    {2147483648.0, std::nullopt},
                    {-2147483649.0, std::nullopt},
                    {1e20, std::nullopt},
                    {std::numeric_limits<double>::quiet_NaN(), std::nullopt}},
                   [](double x) { return toInteger32(x); });
}

}  // namespace
}  // namespace kestrum
