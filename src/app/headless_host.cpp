// The headless host's console is standard output, written through at once.
#include "app/headless_host.h"

#include <cstdio>
#include <string>

#include "runtime/run_time_error.h"

namespace kestrum {

// Hands each poll to the key script and ends the run by throwing ProgramEnd, either on a stop
// signal or when the script reports that the game has idled too long.
HeadlessHost::HeadlessHost(ScriptOptions options, ScreenDumper dump)
    : script_(std::move(options), std::move(dump)) {
  if (script_.clipping()) signals_.emplace();
}

void HeadlessHost::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  // Checked before the idle stop, so a requested stop ends the run without the idle message.
  if (signals_ && StopSignals::requested()) throw ProgramEnd{};
  if (const auto stop = script_.idleStop(poll)) {
    std::fputs(stop->c_str(), stderr);
    throw ProgramEnd{};
  }
  script_.beforePoll(poll, screen, keys);
}

void HeadlessHost::afterPoll(std::uint64_t poll, const KeyText& taken) {
  script_.afterPoll(poll, taken);
}

void HeadlessHost::writeConsole(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace kestrum
