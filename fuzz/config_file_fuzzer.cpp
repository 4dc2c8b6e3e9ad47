// Config files of any bytes, read from a file as the game reads them: what is read is the file's
// bytes; every message names a line the file has, in line order, short and printable; the file
// gives the settings its lines without the ones told of give, and reads the same again.
#include <algorithm>
#include <set>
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

// The file with the lines `left` (numbered from 1) blanked, so that the others keep their place.
std::string without(std::string_view text, const std::set<std::size_t>& left) {
  std::string kept;
  std::size_t line = 1;
  for (std::size_t at = 0; at <= text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (!left.contains(line)) kept.append(text.substr(at, end - at));
    if (end < text.size()) kept += '\n';
    at = end + 1;
  }
  return kept;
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
  const ConfigOutcome outcome = applyConfigText(read.text, fileName, options);
  const auto lines = static_cast<std::size_t>(std::count(given.begin(), given.end(), '\n')) + 1;
  std::size_t previous = 0;
  std::set<std::size_t> told;
  for (const auto& message : outcome.messages) {
    const std::size_t line = lineOf(message);
    told.insert(line);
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
  Options again;
  applyConfigText(read.text, fileName, again);
  check(settings(again) == settings(options), "the same file gives other settings");
  // A line told of is left out whole: the other lines alone say the same, and say it all.
  if (!outcome.everyLineUsed()) {
    Options good;
    const ConfigOutcome rest = applyConfigText(without(read.text, told), fileName, good);
    check(rest.everyLineUsed(), "the good lines alone are refused");
    check(settings(good) == settings(options), "a line told of changed the settings");
  }
  return 0;
}
