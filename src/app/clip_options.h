// How a clip is made: its frame rate, whether it loops, and its size and shape.
#pragma once

namespace kestrum {

struct ClipOptions {
  // Every poll a frame, at 70 a second. Off: every other poll, at 35 a second, so that no
  // delay is under the 2 hundredths that browsers honour (they show a shorter one as 10).
  bool everyFrame = false;
  // Played over and over; off, once.
  bool loop = true;
  // Each screen pixel as this many picture pixels across (and down, in the square shape).
  int scale = 1;
  // The old monitor's shape: 320x240 a step, each pixel 1.2 times as tall as wide.
  bool fourByThree = false;
};

// The largest whole-number scale: a 3200x2400 picture is well inside the format's 65535.
inline constexpr int largestClipScale = 10;

}  // namespace kestrum
