// Conversions between the game's single-precision values and integers.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/here.h"
#include "runtime/run_time_error.h"

namespace kestrum {

// The largest whole number not greater than x.
inline double roundDown(double x) {
  return std::floor(x);
}

// x rounded to the nearest whole number, ties to even, in the default rounding mode, as
// nearbyint rounds it (but for the sign of a zero result). Inline and without a library call:
// every point plotted converts two values, some eighty a frame.
inline double roundToEven(double x) {
  constexpr double allWhole = 4503599627370496.0;  // 2^52: from here on every double is whole
  if (!(std::fabs(x) < allWhole)) return x;        // whole already, infinite or NaN
  // Next to 2^52 the spacing of doubles is 1, so the addition itself rounds x, ties to even.
  return x < 0 ? (x - allWhole) + allWhole : (x + allWhole) - allWhole;
}

// x rounded to the nearest whole number, ties to even; error 6 outside the integer's range.
inline std::int16_t toInteger16(double x, Here where = Here::current()) {
  const double rounded = roundToEven(x);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) raise(ErrorCode::overflow, where);
  return static_cast<std::int16_t>(rounded);
}

inline std::int32_t toInteger32(double x, Here where = Here::current()) {
  const double rounded = roundToEven(x);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) raise(ErrorCode::overflow, where);
  return static_cast<std::int32_t>(rounded);
}

inline float toSingle(std::int16_t n) {
  return static_cast<float>(n);
}

}  // namespace kestrum
