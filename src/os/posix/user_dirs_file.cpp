// Reading xdg-user-dirs' file: shell assignments in double quotes, as that program writes them.
#include "os/user_dirs_file.h"

#include <algorithm>

namespace kestrum {
namespace {

bool controlByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return code < 0x20 || code == 0x7f;
}

bool nameCharacter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '_';
}

// The value between the quotes: a backslash keeps the next character as it is, and a dollar
// sign so kept is no variable. Nothing when the quote is not closed, or when a variable other
// than HOME is named (the shell would put its value there, which is not known here).
std::optional<std::string> quotedValue(std::string_view rest, const std::string& home) {
  std::string value;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char byte = rest[i];
    if (byte == '\\' && i + 1 < rest.size()) {
      value += rest[++i];
    } else if (byte == '"') {
      return value;
    } else if (byte == '$') {
      constexpr std::string_view plain = "$HOME";
      constexpr std::string_view braced = "${HOME}";
      const std::string_view here = rest.substr(i);
      if (here.substr(0, braced.size()) == braced) {
        value += home;
        i += braced.size() - 1;
      } else if (here.substr(0, plain.size()) == plain &&
                 (here.size() == plain.size() || !nameCharacter(here[plain.size()]))) {
        value += home;
        i += plain.size() - 1;
      } else {
        return std::nullopt;
      }
    } else {
      value += byte;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> picturesEntry(std::string_view text, const std::string& home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    constexpr std::string_view name = "XDG_PICTURES_DIR=\"";
    if (line.substr(0, name.size()) != name) continue;
    const auto value = quotedValue(line.substr(name.size()), home);
    // A NUL would cut the name short where the system reads it, and a control byte is no
    // folder anyone named on purpose.
    if (!value || value->empty() || value->front() != '/' ||
        std::any_of(value->begin(), value->end(), controlByte)) {
      continue;
    }
    found = *value;  // the last good line counts, as the shell would have it
  }
  return found;
}

}  // namespace kestrum
