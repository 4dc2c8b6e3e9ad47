// Command lines of any arguments (the input split at NUL bytes): each is refused with a short
// message that echoes no control byte, or gives options that all lie in their ranges.
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_support.h"

using namespace kestrum;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (size > 0) arguments.push_back(current);

  Options options;
  try {
    options = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    const std::string message = error.what();
    check(!message.empty(), "a refusal without a message");
    // However long or strange the value, the message is one line that a terminal shows as is.
    check(message.size() <= 300, "a refusal that echoes a long value whole");
    for (const char c : message) {
      const auto code = static_cast<unsigned char>(c);
      check(code >= 0x20 && code < 0x7F, "a refusal that echoes a control byte");
    }
    return 0;
  }
  check(!options.scale || (*options.scale >= 1 && *options.scale <= 16), "scale out of range");
  check(options.fps >= 1 && options.fps <= 1000, "fps out of range");
  check(!options.script.stopAfter || *options.script.stopAfter < UINT64_MAX,
        "a poll limit that never ends");
  for (const auto& [poll, files] : options.script.dumpsAt) {
    check(poll >= 1, "a dump before the first poll");
    for (const auto& file : files) check(!file.empty(), "a dump without a file name");
  }
  for (const auto* path : {&options.dataDirectory, &options.keysFile, &options.script.recordFile,
                           &options.script.dumpEnd}) {
    check(!*path || !(*path)->empty(), "an option with an empty value");
  }
  return 0;
}
