// The names of keys in key scripts and recordings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/key.h"

namespace kestrum {

// A printable character 0x21-0x7E as itself (but "#", which starts a comment), a name such as
// "space", "up" or "f1", "0xHH" for a character code, or "ext:0xHH" for code 0 and a scan code.
std::optional<Key> keyFromName(std::string_view name);

// The name that keyFromName reads back as the same key text.
std::string nameOfKeyText(const KeyText& text);

}  // namespace kestrum
