// Reading the page's scripted run from its address's values.
#include "app/address_script.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "app/key_script.h"
#include "app/quoted.h"

namespace kestrum {
namespace {

// A value of the address can be as long as the address: tens of kilobytes.
constexpr std::size_t longestShown = 60;

// The whole text must be decimal digits: from_chars takes no sign or blank, reports an empty text
// or a number past 64 bits as an error, and stops at the x of "12x", short of the end. Zero is
// refused too.
std::uint64_t pollNumber(std::string_view option, std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value == 0) {
    throw AddressScriptError(std::string(option) + ": " + inQuotes(text, longestShown) +
                             " is not a poll number");
  }
  return value;
}

}  // namespace

ScriptOptions addressScript(std::string_view keys, std::string_view stops,
                            std::string_view stopAfter) {
  ScriptOptions script;
  script.waitHint = "stop-after=N in the address chooses the end";
  try {
    script.keys = parseKeyScript(keys);
  } catch (const KeyScriptError& error) {
    throw AddressScriptError(std::string("key script, ") + error.what());
  }
  std::string_view rest = stops;
  // "5,9" gives 5, then 9; "5," ends after 5, while ",5" throws on its empty first piece.
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    script.dumpsAt[pollNumber("stops", rest.substr(0, comma))].push_back("page");
    // Without a comma the whole rest is dropped: npos + 1 would wrap to 0, and the loop would
    // never end.
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
  }
  if (!stopAfter.empty()) script.stopAfter = pollNumber("stop-after", stopAfter);
  return script;
}

}  // namespace kestrum
