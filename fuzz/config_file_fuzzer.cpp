// Config files of any bytes, read from a file as the game reads them: what is read is the file's
// bytes; a file is used whole or not at all; every message names a line the file has, in line
// order, short and printable; a file that is used reads the same when read again.
#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>

#include "app/command_line.h"
#include "app/config_file.h"
#include "app/config_file_reader.h"
#include "fuzz_support.h"

namespace {

using namespace kestrum;
using fuzzing::check;

constexpr const char* fileName = "kestrum.conf";

// The line number a message names: "kestrum.conf:12: ..." gives 12.
std::size_t lineOf(const std::string& message) {
  const std::string prefix = std::string(fileName) + ":";
  check(message.starts_with(prefix), "a message does not name the file first");
  std::size_t line = 0;
  std::size_t at = prefix.size();
  check(at < message.size() && message[at] >= '1' && message[at] <= '9', "no line number");
  while (at < message.size() && message[at] >= '0' && message[at] <= '9') {
    line = line * 10 + static_cast<std::size_t>(message[at++] - '0');
  }
  check(message.substr(at).starts_with(": "), "the line number is not followed by ': '");
  return line;
}

// What a config file can set, for comparing two outcomes.
auto settings(const Options& options) {
  return std::tuple(options.scale, options.fps, options.fullscreen, options.noAspect,
                    options.classicKeys, options.title, options.rememberWindow, options.focusPause,
                    options.gamepad, options.stats, options.drawing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::writeScratchFile(fileName, data, size);
  const fuzzing::Descriptors descriptors;
  const ConfigFileRead read = readConfigFile(fileName);
  check(descriptors.unchanged(), "the config file was left open");
  check(read.found, "a file that is there was not found");
  const std::string_view given(reinterpret_cast<const char*>(data), size);
  if (size > largestConfigFile) {
    check(!read.problem.empty(), "an over-long file was not refused");
    return 0;
  }
  check(read.problem.empty(), "a regular file within the limit was refused");
  check(read.text == given, "what was read is not the file's bytes");

  Options options;
  const auto before = settings(options);
  const ConfigOutcome outcome = applyConfigText(read.text, fileName, options);
  check(outcome.applied == outcome.messages.empty(), "used with messages, or refused without");
  if (!outcome.applied) check(settings(options) == before, "a refused file changed settings");
  const auto lines = static_cast<std::size_t>(std::count(given.begin(), given.end(), '\n')) + 1;
  std::size_t previous = 0;
  for (const auto& message : outcome.messages) {
    const std::size_t line = lineOf(message);
    check(line >= 1 && line <= lines, "a message names a line the file lacks");
    check(line >= previous, "messages out of line order");
    previous = line;
    check(message.size() <= 400, "a message is not short");
    check(std::none_of(message.begin(), message.end(),
                       [](char c) {
                         const auto code = static_cast<unsigned char>(c);
                         return code < 0x20 || code >= 0x7F;
                       }),
          "a message holds a byte that is not printable");
  }
  if (outcome.applied) {
    Options again;
    check(applyConfigText(read.text, fileName, again).applied, "a used file is refused again");
    check(settings(again) == settings(options), "the same file gives other settings");
  }
  return 0;
}
