// Lines of the game's 8x8 font that a host writes on a copy of what it shows.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/screen.h"

namespace kestrum {

// Writes `text` centred on the row band that starts at `top`, in palette entry `colour`, over
// what is there; a line wider than the screen is cut, as printing would wrap it.
void writeCentredLine(Screen& screen, std::string_view text, int top, std::uint8_t colour);

}  // namespace kestrum
