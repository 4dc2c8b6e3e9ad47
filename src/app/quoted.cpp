// Escaping and shortening echoed values.
#include "app/quoted.h"

namespace kestrum {

std::string printable(std::string_view value, std::size_t longest) {
  std::string text;
  for (const char c : value.substr(0, longest)) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      text += c;
    } else {
      constexpr char digits[] = "0123456789ABCDEF";
      text += {'\\', 'x', digits[code >> 4], digits[code & 0xF]};
    }
  }
  return value.size() > longest ? text + "..." : text;
}

std::string quoted(std::string_view value, std::size_t longest) {
  const std::string text = printable(value, longest);
  const bool cut = value.size() > longest;
  return "'" + (cut ? text.substr(0, text.size() - 3) : text) + (cut ? "'..." : "'");
}

}  // namespace kestrum
