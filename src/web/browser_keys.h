// From the browser's keyboard events to the controls' key presses, whose keys reach the
// keyboard queue and whose commands are the page's.
#pragma once

#include <optional>
#include <string_view>

#include "app/controls_keyboard.h"

namespace kestrum {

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

// Whether the page takes the event, so that the browser does not act on it too.
inline bool taken(const TypedKeys& typed) {
  return !typed.keys.empty() || typed.command != ControlCommand::none;
}

// A keydown event in the controls' words; nothing for the keys the page leaves to the browser.
std::optional<KeyPress> keyPressOf(const BrowserKey& event);

// Whether the browser keeps a key: one it acts on (F1 to F8, reload, the developer tools, moving
// the focus, its shortcuts with Ctrl, Alt or Meta) that neither the game nor the page has a use
// for, in every state of the page.
// The game never sees such a key.
bool leftToBrowser(const BrowserKey& event, const TypedKeys& typed);

TypedKeys translateBrowserKey(const BrowserKey& event, KeyStyle style);

// A gamepad's input by the page's name for it ("padUp", "padA", ...), as controls.h names them;
// nothing for a name it does not know.
std::optional<ControlInput> padInputNamed(std::string_view name);

}  // namespace kestrum
