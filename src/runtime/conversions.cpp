// Rounding conversions with the overflow error.
#include "runtime/conversions.h"

#include <cmath>

#include "runtime/run_time_error.h"

namespace kestrum {
namespace {

// nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
double roundedInRange(double x, double low, double high, const std::source_location& where) {
  const double rounded = std::nearbyint(x);
  if (!(rounded >= low && rounded <= high)) raise(ErrorCode::overflow, where);
  return rounded;
}

}  // namespace

double roundDown(double x) { return std::floor(x); }

std::int16_t toInteger16(double x, std::source_location where) {
  return static_cast<std::int16_t>(roundedInRange(x, -32768.0, 32767.0, where));
}

std::int32_t toInteger32(double x, std::source_location where) {
  return static_cast<std::int32_t>(roundedInRange(x, -2147483648.0, 2147483647.0, where));
}

}  // namespace kestrum
