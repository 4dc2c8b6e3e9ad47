// Textures and transforms for bigger shapes: smooth noise, pixel-art enlarging, rotating.
#pragma once

#include <cstdint>

#include "dataset/canvas.h"

namespace kestrum::art {

// Smooth noise from 0 to 1, the same for the same arguments on every machine.
double valueNoise(double x, double y, std::uint32_t seed);
// Several octaves of valueNoise, from 0 to 1.
double fractalNoise(double x, double y, std::uint32_t seed, int octaves = 4);

// Twice the size, with the stair steps between areas of one colour filled in half-way (the
// Scale2x rule), so enlarged pixel art keeps its slopes.
Canvas smoothDoubled(const Canvas& source);
Canvas smoothEnlarged(const Canvas& source, int doublings);

// Turned by `angle` radians about its centre, into a canvas big enough for any angle; pixels
// outside the source are colour 0.
Canvas rotated(const Canvas& source, double angle);

}  // namespace kestrum::art
