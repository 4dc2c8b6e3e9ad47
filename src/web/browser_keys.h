// From the browser's keyboard events to the keys of the PC keyboard queue, and the page's keys.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/key.h"

namespace kestrum {

// Keys that the page keeps for itself; they never reach the keyboard queue.
enum class PageCommand { none, toggleFullscreen, saveScreenshot };

// What a keydown event says: `key` is the character it types in the user's layout, or the
// key's name ("ArrowUp", "F5", "Dead"); `code` names the key's place ("KeyQ", "Numpad8").
struct BrowserKey {
  std::string_view key;
  std::string_view code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool repeat = false;
};

struct PageKey {
  std::optional<Key> key;
  PageCommand command = PageCommand::none;
  // Whether the page takes the event, so that the browser does not act on it too.
  bool taken() const { return key.has_value() || command != PageCommand::none; }
};

PageKey translateBrowserKey(const BrowserKey& event);

}  // namespace kestrum
