// The run-time error report in a message box, for a player who started the game from the
// desktop and has no terminal to read it in.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace kestrum {

inline constexpr const char* errorBoxTitle = "Kestrum: run-time error";

// The report as the box shows it: without the carriage returns and empty lines of the console.
std::string errorBoxText(std::string_view report);
// Waits until the player closes it, or a stop signal comes, which closes it.
void showErrorBox(SDL_Window* window, std::string_view report);

}  // namespace kestrum
