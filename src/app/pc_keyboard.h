// The PC keyboard's codes, the same for every host: the characters of code page 437, the scan
// codes of the letters, and the codes of the keys that carry no character.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrum {

// The keys with no character code, which poll as code 0 and a scan code.
enum class PcKey : std::uint8_t {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  up,
  down,
  left,
  right,
  home,
  end,
  pageUp,
  pageDown,
  insert,
  del,
};

// A key's scan code alone, with Shift, with Ctrl and with Alt.
struct ExtendedCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
ExtendedCodes extendedCodes(PcKey key);

// The scan code of the letter key A + letter (0 to 25), which Alt and a letter yield.
std::uint8_t letterScanCode(int letter);
// Alt and a digit key of the top row: index 0 is "1", 9 is "0".
std::uint8_t altDigitScanCode(int index);
inline constexpr std::uint8_t altMinusScanCode = 0x82;
inline constexpr std::uint8_t altEqualsScanCode = 0x83;
// Ctrl+2 yields code 0 and this scan code; Shift+Tab yields code 0 and the Tab key's.
inline constexpr std::uint8_t ctrlTwoScanCode = 0x03;
inline constexpr std::uint8_t shiftTabScanCode = 0x0F;

// The control code of Ctrl and one of "[", "\", "]", "6", "-" and Space, if it has one.
std::optional<std::uint8_t> controlCodeOf(char32_t character);

// The PC's character code of a character, if it has one.
std::optional<std::uint8_t> pcCharacter(char32_t character);

// Decodes UTF-8, skipping bytes that do not form a character.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace kestrum
