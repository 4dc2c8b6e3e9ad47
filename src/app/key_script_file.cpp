// Reading a key script file whole, then parsing it.
#include "app/key_script_file.h"

#include "app/command_line.h"
#include "app/quoted.h"
#include "os/whole_file.h"

namespace kestrum {
namespace {

// Far beyond any script a person or a recording writes: millions of lines.
constexpr std::size_t largestKeyScript = std::size_t{64} << 20;

}  // namespace

std::vector<ScriptedKey> readKeyScriptFile(const std::string& path) {
  std::string text;
  try {
    const auto bytes = readFileStart(path, largestKeyScript + 1);
    if (bytes.size() > largestKeyScript) {
      throw UsageError("key script " + inQuotes(path) + " holds more than " +
                       std::to_string(largestKeyScript >> 20) + " MiB, more than a key script may");
    }
    text.assign(bytes.begin(), bytes.end());
  } catch (const FileError& error) {
    throw UsageError("cannot read key script " + inQuotes(path) + ": " + error.what());
  }
  try {
    return parseKeyScript(text);
  } catch (const KeyScriptError& error) {
    throw UsageError("key script " + inQuotes(path) + ", " + error.what());
  }
}

}  // namespace kestrum
