// The one narrow interface through which the run-time reaches the outside world.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/key.h"
#include "runtime/keyboard_queue.h"
#include "runtime/run_time_error.h"
#include "runtime/screen.h"

namespace kestrum {

// Implemented by the hosts: a window, or a headless run with no real time. Any call that lets
// time pass may throw ProgramEnd when the run must stop (window closed, signal, poll limit).
class Host {
 public:
  virtual ~Host() = default;

  // Blanks the text display the program was started from.
  virtual void clearTextScreen() = 0;
  // Opens a display for the 320x200 256-colour screen; false when there is none.
  virtual bool openGraphicsDisplay() = 0;

  // Called before key poll number `poll` (counted from 1 over the run). Each poll is one frame:
  // the host may show the screen, wait for the frame's deadline and put typed keys in the queue.
  virtual void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) = 0;
  // The key text that poll took out of the queue (empty when none waited).
  virtual void afterPoll(std::uint64_t poll, const KeyText& taken) = 0;
  // The game waits for a key: from poll `poll` on, each poll finds the screen as it is now and
  // takes nothing while the queue is empty. A host with real time may sleep until something
  // happens instead of waking for each of those polls, and returns how many of them the time
  // it slept stood for; they count as polls that took nothing, with no call before or after
  // them. 0 (the default) has the polls made one by one.
  virtual std::uint64_t pollsWhileWaiting(std::uint64_t /*poll*/, const Screen& /*screen*/,
                                          KeyboardQueue& /*keys*/) {
    return 0;
  }
  // A counted pause of `steps` empty steps; how long a step lasts is the host's choice.
  virtual void pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) = 0;
  // The graphics screen is about to be cleared: what it shows now goes. A window shows the first
  // picture of the run, the sprite sheet, as its title here.
  virtual void beforeScreenClear(const Screen&, KeyboardQueue&) {}
  // A palette entry has just been set.
  virtual void paletteChanged(const Screen& screen, KeyboardQueue& keys) = 0;

  // Whether both standard input and standard output are the console.
  virtual bool consoleAttached() const = 0;
  // Whether standard output is the console: the report is then also written over the picture.
  virtual bool outputIsConsole() const { return consoleAttached(); }
  // Writes to standard output.
  virtual void writeConsole(std::string_view text) = 0;
  // A run-time error ends the program: told before its report is written.
  virtual void runTimeError(const RunTimeError& /*error*/) {}
  // Waits for one key press, which is not kept.
  virtual void waitForKey(const Screen& screen, KeyboardQueue& keys) = 0;

  // The program ends: give the display back, in the mode the program found it.
  virtual void endOfProgram(const Screen& screen) = 0;
};

}  // namespace kestrum
