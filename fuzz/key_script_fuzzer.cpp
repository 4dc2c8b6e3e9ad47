// Key scripts of any text: the parser either names the line at fault or gives keys in poll
// order, and every key it gives, written back as a script line, reads back as the same key.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/key_script.h"
#include "fuzz_support.h"

namespace {

using namespace kestrum;
using fuzzing::check;

// Ctrl-Break has no key text (a poll drops it), so the recorder never writes it; it is written
// by its name.
std::string lineOf(const ScriptedKey& key) {
  if (key.key.ctrlBreak) return std::to_string(key.poll) + " ctrl-break\n";
  return keyScriptLine(key.poll, key.key.text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptedKey> keys;
  try {
    keys = parseKeyScript(text);
  } catch (const KeyScriptError& error) {
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    check(error.line() >= 1 && error.line() <= lines, "the error names a line the script lacks");
    check(std::string_view(error.what()).size() < 200, "the message is not short");
    return 0;
  }
  check(std::is_sorted(keys.begin(), keys.end(),
                       [](const ScriptedKey& a, const ScriptedKey& b) { return a.poll < b.poll; }),
        "the keys are out of poll order");
  std::string written;
  for (const ScriptedKey& key : keys) {
    check(key.poll >= 1, "a key at poll 0");
    check(key.key.ctrlBreak || !key.key.text().empty(), "a key without key text");
    written += lineOf(key);
  }
  try {
    check(parseKeyScript(written) == keys, "the script written back reads as other keys");
  } catch (const KeyScriptError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    fuzzing::broken("the script written back cannot be read");
  }
  return 0;
}
