// SDL's message box over the window.
#include "window/error_box.h"

#include <iostream>

#include "os/stoppable_child.h"

namespace kestrum {

std::string errorBoxText(std::string_view report) {
  std::string text;
  for (std::size_t start = 0; start < report.size();) {
    const auto end = std::min(report.find('\n', start), report.size());
    std::string_view line = report.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) text += (text.empty() ? "" : "\n") + std::string(line);
    start = end + 1;
  }
  return text + "\n\nThe game has ended.";
}

void showErrorBox(SDL_Window* window, std::string_view report) {
  const std::string text = errorBoxText(report);
  // SDL waits for its box with the stop signals held off (and leaves a helper of its own on the
  // screen when killed): in a child process that a stop request ends, the box goes with it.
  runAsStoppableChild([&] {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, errorBoxTitle, text.c_str(), window) != 0) {
      std::cerr << "kestrum: cannot show the error in a message box: " << SDL_GetError() << "\n";
    }
  });
}

}  // namespace kestrum
