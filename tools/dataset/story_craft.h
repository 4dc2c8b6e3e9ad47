// The craft and the missile enlarged for the story pictures and drawn in the story colours.
#pragma once

#include "dataset/canvas.h"

namespace kestrum::art {

// `doublings` times twice the sprite's size, lit from above; colour 0 around the shape.
Canvas storyCraft(int doublings);
Canvas storyMissile(int doublings);

// The story's space: black, a faint violet haze and stars, above the planet's curve, whose top
// is at row `horizon` in the middle of the picture.
void drawStorySpace(Canvas& canvas, std::uint32_t seed, int horizon);

}  // namespace kestrum::art
