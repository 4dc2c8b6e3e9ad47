// A key as the keyboard delivers it, and the key text a poll makes of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum {

// Empty, one character, or code 0 followed by a scan code.
using KeyText = std::string;

struct Key {
  std::uint8_t character = 0;  // 0 for a key that carries no character code
  std::uint8_t scanCode = 0;
  bool ctrlBreak = false;  // Ctrl-Break reaches the queue but is no key: the poll drops it

  static constexpr Key ofCharacter(std::uint8_t c) { return {c, 0, false}; }
  static constexpr Key extended(std::uint8_t scan) { return {0, scan, false}; }
  static constexpr Key breakKey() { return {0, 0, true}; }

  KeyText text() const {
    if (character != 0) return KeyText(1, static_cast<char>(character));
    return KeyText{'\0', static_cast<char>(scanCode)};
  }
  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace kestrum
