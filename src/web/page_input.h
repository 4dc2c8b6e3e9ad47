// What the page's events leave for the web host between two of its looks.
#pragma once

#include <cstdint>
#include <deque>

#include "host/host_pacing.h"
#include "runtime/key.h"
#include "runtime/screen.h"

namespace kestrum {

// The page has one of these: its event handlers fill it while the game waits, and the host
// takes from it whenever the game is back.
struct PageInput {
  std::deque<Key> typed;          // keyboard, touch buttons and gamepads, in typing order
  bool restartRequested = false;  // another data set, or "play again"
  bool quitRequested = false;     // the gamepad's quit button
  bool resumeRequested = false;   // a test has looked at a stopped run
  bool hidden = false;            // the tab is not shown
  bool running = false;           // a run of the game is under way and takes keys
  bool titleShown = false;        // the title waits: the next key or tap is its answer
  bool answered = false;          // a key, a tap or a gamepad button answered the title
  std::uint64_t poll = 0;         // the number of the game's latest key poll
  // While the game sleeps through polls that take nothing: the schedule that counts them.
  const HostPacing* asleepOn = nullptr;
  // The screen as last drawn, for the screenshot.
  PixelMemory shownPixels{};
  Palette shownPalette{};
};

}  // namespace kestrum
