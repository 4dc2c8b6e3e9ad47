// The table of key names shared by the key-script reader and the recorder.
#include "app/key_names.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace kestrum {
namespace {

// Turns key names into keys and key text back into names, with one table serving both directions
// so that a recording can be read again as a script. Reading tries a single printable character
// first, then the table, then the "ext:" and hexadecimal forms. Writing starts with the table and
// falls back to the same forms.
struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr std::array<NamedKey, 29> namedKeys{{
    {"space", Key::ofCharacter(32)}, {"enter", Key::ofCharacter(13)},
    {"esc", Key::ofCharacter(27)},   {"backspace", Key::ofCharacter(8)},
    {"tab", Key::ofCharacter(9)},    {"ctrl-c", Key::ofCharacter(3)},
    {"up", Key::extended(72)},       {"down", Key::extended(80)},
    {"left", Key::extended(75)},     {"right", Key::extended(77)},
    {"home", Key::extended(71)},     {"end", Key::extended(79)},
    {"pgup", Key::extended(73)},     {"pgdn", Key::extended(81)},
    {"ins", Key::extended(82)},      {"del", Key::extended(83)},
    {"f1", Key::extended(59)},       {"f2", Key::extended(60)},
    {"f3", Key::extended(61)},       {"f4", Key::extended(62)},
    {"f5", Key::extended(63)},       {"f6", Key::extended(64)},
    {"f7", Key::extended(65)},       {"f8", Key::extended(66)},
    {"f9", Key::extended(67)},       {"f10", Key::extended(68)},
    {"f11", Key::extended(133)},     {"f12", Key::extended(134)},
    {"ctrl-break", Key::breakKey()},
}};

std::optional<std::uint8_t> hexByte(std::string_view text) {
  // The length check leaves one or two digits after "0x", so the value cannot exceed 255 and the
  // later cast to a byte loses nothing.
  if (text.size() < 3 || text.size() > 4 || text.substr(0, 2) != "0x") return std::nullopt;
  unsigned value = 0;
  const auto digits = text.substr(2);
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // Parsing has to reach the last digit: "0x1G" stops at the G and is refused, not read as 1.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::string hexName(std::uint8_t code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", code);
  return buffer;
}

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
  // "#" has to be written as 0x23, because the script reader cuts a line at that sign.
  if (name.size() == 1 && name[0] >= 0x21 && name[0] <= 0x7E && name[0] != '#') {
    return Key::ofCharacter(static_cast<std::uint8_t>(name[0]));
  }
  for (const auto& named : namedKeys) {
    if (named.name == name) return named.key;
  }
  if (name.starts_with("ext:")) {
    if (auto scan = hexByte(name.substr(4))) return Key::extended(*scan);
    return std::nullopt;
  }
  // Code 0 alone would be read as an extended key; it has no text of its own.
  if (auto code = hexByte(name); code && *code != 0) return Key::ofCharacter(*code);
  return std::nullopt;
}

std::string nameOfKeyText(const KeyText& text) {
  for (const auto& named : namedKeys) {
    // An entry marked ctrlBreak never supplies the name, even if its text matches.
    if (named.key.text() == text && !named.key.ctrlBreak) return std::string(named.name);
  }
  // Two characters mean an extended key, with the scan code second: 15 gives "ext:0x0F".
  if (text.size() == 2) return "ext:" + hexName(static_cast<std::uint8_t>(text[1]));
  const auto code = static_cast<std::uint8_t>(text.at(0));
  if (code >= 0x21 && code <= 0x7E && code != '#') return std::string(1, static_cast<char>(code));
  return hexName(code);
}

}  // namespace kestrum
