// What the window remembers between runs: its size and whether it was fullscreen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

struct RememberedWindow {
  // The size of the window, not in fullscreen, in the desktop's units.
  std::optional<int> width;
  std::optional<int> height;
  std::optional<int> scale;  // the whole-number scale of the screen in that window
  bool fullscreen = false;
  friend bool operator==(const RememberedWindow&, const RememberedWindow&) = default;
};

// The program writes this file itself: lines it cannot use are passed over without a word.
RememberedWindow parseWindowState(std::string_view text);
std::string windowStateText(const RememberedWindow& window);

// The file in `stateDirectory`, read; nothing remembered when there is none.
RememberedWindow loadWindowState(const std::string& stateDirectory);
// The same, with `why` set when there is a file but it cannot be read (a FIFO, unreadable).
RememberedWindow loadWindowState(const std::string& stateDirectory, std::string& why);
// Writes it, making the directory; false with `why` (naming the file) when that fails. A link
// or another user's file in its place, or on the way to it, is refused, never followed or
// replaced. Nothing is written, and nothing said, when the home folder is another user's: the
// start's note says so once (userDirectoriesNote).
bool saveWindowState(const std::string& stateDirectory, const RememberedWindow& window,
                     std::string& why);

}  // namespace kestrum
