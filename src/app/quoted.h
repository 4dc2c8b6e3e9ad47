// Values echoed in messages: quoted, cut short, and with no raw control bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrum {

// 'value' with every byte outside printable ASCII written as \xHH, and cut after `longest`
// characters as shown, with "..." after the quote, so that a message stays one short line.
std::string inQuotes(std::string_view value, std::size_t longest = 80);

// The same without the quotes: a name as it can be printed on one line.
std::string printable(std::string_view value, std::size_t longest = 80);

}  // namespace kestrum
