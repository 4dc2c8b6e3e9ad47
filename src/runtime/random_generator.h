// The run-time's random numbers: a 24-bit linear congruential sequence, never seeded.
#pragma once

#include <cstdint>

namespace kestrum {

class RandomGenerator {
 public:
  static constexpr std::uint32_t startState = 327680;

  // The next value, state / 2^24: exact in a single, and always below 1.
  float nextRandom() {
    state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(state_) / 16777216.0f;
  }

  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = startState;
};

}  // namespace kestrum
