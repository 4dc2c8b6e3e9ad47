// Escaping and shortening echoed values.
#include "app/quoted.h"

namespace kestrum {
namespace {

// The value as shown, at most `longest` characters of it; `cut` tells whether some was left.
std::string shown(std::string_view value, std::size_t longest, bool& cut) {
  std::string text;
  cut = false;
  for (const char c : value) {
    const auto code = static_cast<unsigned char>(c);
    std::string next(1, c);
    if (code < 0x20 || code >= 0x7F) {
      constexpr char digits[] = "0123456789ABCDEF";
      next = {'\\', 'x', digits[code >> 4], digits[code & 0xF]};
    }
    // Counted as shown, so that escaped bytes do not make a long line.
    if (text.size() + next.size() > longest) {
      cut = true;
      break;
    }
    text += next;
  }
  return text;
}

}  // namespace

std::string printable(std::string_view value, std::size_t longest) {
  bool cut = false;
  const std::string text = shown(value, longest, cut);
  return cut ? text + "..." : text;
}

std::string inQuotes(std::string_view value, std::size_t longest) {
  bool cut = false;
  const std::string text = shown(value, longest, cut);
  return "'" + text + (cut ? "'..." : "'");
}

}  // namespace kestrum
