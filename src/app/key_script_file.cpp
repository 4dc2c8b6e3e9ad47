// Reading a key script file whole, then parsing it.
#include "app/key_script_file.h"

#include "app/command_line.h"
#include "os/whole_file.h"

namespace kestrum {

std::vector<ScriptedKey> readKeyScriptFile(const std::string& path) {
  std::string text;
  try {
    const auto bytes = readWholeFile(path);
    text.assign(bytes.begin(), bytes.end());
  } catch (const FileError& error) {
    throw UsageError("cannot read key script '" + path + "': " + error.what());
  }
  try {
    return parseKeyScript(text);
  } catch (const KeyScriptError& error) {
    throw UsageError("key script '" + path + "', " + error.what());
  }
}

}  // namespace kestrum
