// Conversions between the game's single-precision values and integers.
#pragma once

#include <cstdint>
#include <source_location>

namespace kestrum {

// The largest whole number not greater than x.
double roundDown(double x);

// x rounded to the nearest whole number, ties to even; error 6 outside the integer's range.
std::int16_t toInteger16(double x, std::source_location where = std::source_location::current());
std::int32_t toInteger32(double x, std::source_location where = std::source_location::current());

inline float toSingle(std::int16_t n) { return static_cast<float>(n); }

}  // namespace kestrum
