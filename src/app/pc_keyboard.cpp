// The tables behind the PC keyboard's codes.
#include "app/pc_keyboard.h"

#include <array>
#include <string_view>

namespace kestrum {
namespace {

// The upper half of code page 437, the PC's character set, from 0x80 on.
constexpr std::u32string_view upperCodePage =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// pcCharacter adds an index in this table to 0x80, so exactly 128 entries keep its result within
// 0x80 to 0xFF.
static_assert(upperCodePage.size() == 128);

// Indexed by letter from A, not by place on the keyboard: entry 0 is A at 0x1E, entry 16 is Q at
// 0x10.
constexpr std::array<std::uint8_t, 26> letterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// In the order of PcKey.
constexpr std::array<ExtendedCodes, 22> extendedKeys{{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B},
    {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3},
}};

struct ControlKey {
  char32_t character;
  std::uint8_t code;
};
constexpr std::array<ControlKey, 6> controlKeys{{
    {U'[', 27},
    {U'\\', 28},
    {U']', 29},
    {U'6', 30},
    {U'-', 31},
    {U' ', 32},
}};

}  // namespace

// The enum value is the row number, unchecked, so a key added to PcKey needs its row at the same
// place in extendedKeys.
ExtendedCodes extendedCodes(PcKey key) {
  return extendedKeys[static_cast<std::size_t>(key)];
}

std::uint8_t letterScanCode(int letter) {
  return letterScanCodes[static_cast<std::size_t>(letter)];
}

// The codes run on without a gap: index 0 gives 0x78 and index 9 gives 0x81, just below
// altMinusScanCode.
std::uint8_t altDigitScanCode(int index) {
  return static_cast<std::uint8_t>(0x78 + index);
}

std::optional<std::uint8_t> controlCodeOf(char32_t character) {
  for (const auto& key : controlKeys) {
    if (key.character == character) return key.code;
  }
  return std::nullopt;
}

// Control characters and 0x7F yield nothing, since neither the ASCII range nor the table holds
// them; é, at index 2, becomes 0x82.
std::optional<std::uint8_t> pcCharacter(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  const auto at = upperCodePage.find(character);
  if (at == std::u32string_view::npos) return std::nullopt;
  return static_cast<std::uint8_t>(0x80 + at);
}

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length; 0 marks a continuation byte or one that cannot
    // begin a character.
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    // The mask drops the length bits: for C3 A9, 0xC3 & 0x1F leaves 3, and 3 << 6 | 0x29 makes
    // 0xE9, é.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      character = (character << 6) | (next & 0x3F);
    }
    // Only the lead byte is skipped, so a good character after it survives: C3 41 still yields A.
    if (!valid) {
      ++i;
      continue;
    }
    characters.push_back(character);
    i += static_cast<std::size_t>(length);
  }
  return characters;
}

}  // namespace kestrum
