// The calls from the web host into the page's script, which owns the canvas and the panels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum::page {

// Shows a 320x200 picture of 4-byte RGBA pixels held in the module's memory.
void draw(const std::uint8_t* rgba);
// Adds text to the report panel, byte for byte as standard output would get it.
void writeReport(std::string_view text);
// The program's own words on a failure (UTF-8), shown above the report: what went wrong and
// what the player can do.
void showFailureHelp(std::string_view text);
// Says `text` to a screen reader, through the page's live region.
void announce(std::string_view text);
// Whether the page has touch and no keyboard to speak of: the title then says to tap.
bool touchOnly();
// The program has ended: the page says so and offers to start again.
void programEnded();
// A poll took this key text out of the queue.
void keyTaken(std::uint64_t poll, std::string_view text);
// The page stopped a scripted run at this poll, for a test to look at the canvas.
void stoppedAt(std::uint64_t poll);
// A run of the program starts: the page clears what the last one left.
void programStarted();
void toggleFullscreen();
// The page's legend of the controls in force, in plain sentences.
void showLegend(std::string_view text);
// The game stands still while the page has no focus or is hidden, or paused by its key
// (`paused`, and how to go on when it `waitsForKey`), or goes on.
void showPaused(bool paused, bool waitsForKey);
// The title waits for an answer (`shown`), or has had it.
void titleShown(bool shown);
// Whether the last game's clip can be saved.
void clipReady(bool ready);
// Downloads the last game's clip, as the "Save clip" button does.
void saveClip();
// Hands control to the browser until inputArrived() is called (a key, a tap, a gamepad button,
// a request of the page, a change of the tab's focus or visibility) or `milliseconds` have
// passed; -1 waits for the input alone.
void waitForInput(int milliseconds);
// Something the host waits for came: a waitForInput() under way returns.
void inputArrived();
// Downloads the screen as it is shown, as a PNG file named as the desktop names its screenshots.
void saveScreenshot();
// Hands control to the browser until its next animation frame, the moment before it paints.
void waitForAnimationFrame();
// The display's refreshes a second, as the page measured its animation frames; 0 until known.
double refreshRate();
// Whether one of the page's buttons has the keyboard's focus.
bool controlFocused();
// An option of the page's address ("?keys=...&stops=..."), or the page's own setting; empty
// when there is none.
std::string option(const char* name);
// Whether the page's address names this option, with a value or without ("?classic-keys").
bool flag(const char* name);

}  // namespace kestrum::page
