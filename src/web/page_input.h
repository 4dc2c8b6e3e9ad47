// What the page's events leave for the game between two of its looks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/platform.h"
#include "runtime/screen.h"

namespace kestrum {

// The page has one of these: its event handlers fill it while the game waits, and the loop
// takes from it whenever the game is back.
struct PageInput {
  // Keys, taps and gamepad buttons, focus and visibility, in the order they came.
  std::vector<PlatformEvent> events;  // a few at a time: taken from the front
  bool restartRequested = false;      // another data set, or "play again"
  bool resumeRequested = false;       // a test has looked at a stopped run
  bool hidden = false;                // the tab is not shown
  bool running = false;               // a run of the game is under way and takes keys
  std::uint64_t lastPoll = 0;         // the last run's latest key poll, once it has ended
  // The screen as last drawn, for the screenshot.
  PixelMemory shownPixels{};
  Palette shownPalette{};
  bool drawnOnce = false;
  // Where the data set came from, as the failure's help names it: the folder's address, or
  // the files chosen on the page.
  std::string dataPlace;
};

}  // namespace kestrum
