// SDL's message box, in a child process of its own that a stop request or the game's end ends.
#include "window/error_box.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "os/stop_signals.h"
#include "os/stoppable_child.h"

namespace kestrum {
namespace {

// SDL's own colours on X11 are light grey on dark grey; these are a desktop's usual dialog,
// dark text on a light ground. Windows draws its own box and ignores them.
constexpr SDL_MessageBoxColorScheme readableColours{{
    {246, 245, 244},  // background
    {0, 0, 0},        // text
    {120, 120, 120},  // button border
    {225, 223, 221},  // button background
    {190, 210, 240},  // button under the mouse
}};

}  // namespace

std::string errorBoxText(std::string_view help, std::string_view report) {
  std::string text(help);
  if (!text.empty()) text += "\n\nThe game's report:";
  for (std::size_t start = 0; start < report.size();) {
    const auto end = std::min(report.find('\n', start), report.size());
    std::string_view line = report.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) text += (text.empty() ? "" : "\n") + std::string(line);
    start = end + 1;
  }
  return text + "\n\nThe game has ended.";
}

void showMessageBox(const char* title, const std::string& text) {
  const SDL_MessageBoxButtonData button{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, nullptr, title, text.c_str(), 1, &button,
                               &readableColours};
  // SDL waits for its box with the stop signals held off (and leaves a helper of its own on the
  // screen when killed): in a child process that a stop request ends, the box goes with it.
  // The child opens a display connection of its own: this process has none by now (a child
  // that used a connection shared with its parent would put the two out of step, and Xlib
  // then aborts the parent).
  runAsStoppableChild([&] {
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
      std::cerr << "kestrum: cannot show the message in a box: " << SDL_GetError() << "\n";
    }
  });
}

bool showDesktopMessage(const std::string& title, const std::string& text) {
  // Without a display SDL has nowhere to show it, and says so in a message of its own.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    return false;
  }
  const StopSignals signals;
  showMessageBox(title.c_str(), text);
  return true;
}

}  // namespace kestrum
