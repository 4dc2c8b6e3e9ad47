// The page's address of any values (the input split at NUL bytes into ?keys=, &stops= and
// &stop-after=): each is refused with a short message that echoes no control byte, or gives
// a scripted run whose stops and last poll are real polls and whose keys come in poll order.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/address_script.h"
#include "fuzz_support.h"

using namespace kestrum;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  std::string_view rest = input;
  for (int i = 0; i < 3; ++i) {
    const auto nul = i < 2 ? rest.find('\0') : std::string_view::npos;
    parts[i] = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  ScriptOptions script;
  try {
    script = addressScript(parts[0], parts[1], parts[2]);
  } catch (const AddressScriptError& error) {
    const std::string message = error.what();
    check(!message.empty(), "a refusal without a message");
    // The page shows it in its report panel: one short line, however long the address.
    check(message.size() <= 300, "a refusal that echoes a long value whole");
    check(std::all_of(message.begin(), message.end(),
                      [](char c) {
                        const auto code = static_cast<unsigned char>(c);
                        return code >= 0x20 && code < 0x7F;
                      }),
          "a refusal that echoes a control byte");
    return 0;
  }
  for (const auto& [poll, names] : script.dumpsAt) {
    check(poll >= 1, "a stop before the first poll");
    check(!names.empty() && names.front() == "page", "a stop that is not the page's");
  }
  check(!script.stopAfter || *script.stopAfter >= 1, "a last poll before the first");
  std::uint64_t last = 0;
  for (const ScriptedKey* key = script.keys.next(); key != nullptr; key = script.keys.next()) {
    check(key->poll >= last, "keys out of poll order");
    last = key->poll;
    script.keys.take();
  }
  return 0;
}
