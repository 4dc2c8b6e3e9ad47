// Messages in a box, for a player who started the game from the desktop and has no terminal to
// read them in: the run-time error report, a mistake in the options or the config file.
#pragma once

#include <string>
#include <string_view>

namespace kestrum {

inline constexpr const char* errorBoxTitle = "Kestrum: run-time error";

// What the box says of a run-time error: the program's own explanation (`help`, may be empty)
// first, then the report as the game wrote it, without the carriage returns and empty lines of
// the console.
std::string errorBoxText(std::string_view help, std::string_view report);

// Shows the box on its own and waits until the player closes it, or a stop signal comes, which
// closes it. The box has a display connection of its own: the caller has closed its window and
// given SDL's video back first.
void showMessageBox(const char* title, const std::string& text);

// A box on its own, for a failure before any window opens, with the stop signals heard while it
// waits. False when there is no display to show it on.
bool showDesktopMessage(const std::string& title, const std::string& text);

}  // namespace kestrum
