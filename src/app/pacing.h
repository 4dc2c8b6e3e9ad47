// How long the game's frames, pause steps and palette load take in a host that shows them.
#pragma once

#include <chrono>

namespace kestrum {

inline constexpr int defaultFramesPerSecond = 70;
// One of the game's counted pause steps: its pauses of 16666 and 66666 steps take 1 s and 4 s.
inline constexpr auto pauseStep = std::chrono::microseconds(60);
// The palette load shows entry by entry, 256 of them in about half a second.
inline constexpr auto paletteEntryTime = std::chrono::milliseconds(2);
// Palette entries set further apart than this belong to different loads.
inline constexpr auto paletteLoadGap = std::chrono::milliseconds(100);

}  // namespace kestrum
