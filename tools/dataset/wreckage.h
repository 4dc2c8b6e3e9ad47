// The craft broken up: pieces cut from the story craft along ragged, burnt edges.
#pragma once

#include "dataset/canvas.h"

namespace kestrum::art {

// The part of `craft` between columns `from` and `to` (ragged, with charred edges).
Canvas craftPiece(const Canvas& craft, int from, int to, std::uint32_t seed);

// A ball of fire centred at (cx, cy), its edge billowing, with smoke at the rim.
void drawFireball(Canvas& canvas, double cx, double cy, double radius, std::uint32_t seed);

// A falling piece's trail: fire close behind it, smoke further back, from (x, y) along
// (dx, dy) (a unit vector) for `length` pixels.
void drawTrail(Canvas& canvas, double x, double y, double dx, double dy, double length,
               double width, std::uint32_t seed);

}  // namespace kestrum::art
