// A key script under which the craft dodges every missile, for runs of any length.
#pragma once

#include <cstdint>
#include <ostream>

namespace kestrum::bench {

// Writes the script for `polls` key polls: the game's own code plays, with a host that types
// the dodging keys and writes each one down as "POLL KEY", so the script fits the real binary
// poll for poll. Where the craft and the missile are does not depend on the pictures, so no
// data set is needed. Returns the number of keys written; throws std::runtime_error should the
// missile ever hit.
std::uint64_t writeDodgeScript(std::ostream& out, std::uint64_t polls);

}  // namespace kestrum::bench
