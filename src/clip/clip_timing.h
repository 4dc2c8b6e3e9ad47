// Where a clip's frames begin, in the hundredths of a second that the format's delays count.
#pragma once

#include <cstdint>

#include "app/pacing.h"

namespace kestrum {

// The hundredth of a second at which `polls` polls end, rounded to the nearest: a delay is the
// difference of two of these, so the delays add up to the run's time, whatever their pattern.
constexpr std::uint64_t hundredthsAtPoll(std::uint64_t polls) {
  constexpr std::uint64_t rate = defaultFramesPerSecond;
  return (polls * 100 + rate / 2) / rate;
}

// The longest delay one frame can have; a longer stillness is split over frames.
inline constexpr std::uint32_t longestDelay = 65535;

}  // namespace kestrum
