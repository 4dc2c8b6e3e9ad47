// The window's icon: the desktop icon, drawn by the data-set generator when the game is built.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrum {

inline constexpr std::size_t windowIconSize = 64;
// Red, green, blue and alpha a pixel, rows top first; made by kestrum-dataset --window-icon.
extern const std::array<std::uint8_t, windowIconSize * windowIconSize * 4> windowIconPixels;

// Gives the window the icon; a desktop that cannot show it keeps its own.
void setWindowIcon(SDL_Window* window);

}  // namespace kestrum
