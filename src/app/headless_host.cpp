// The headless host's console is standard output, written through at once.
#include "app/headless_host.h"

#include <cstdio>
#include <string>

#include "runtime/run_time_error.h"

namespace kestrum {

HeadlessHost::HeadlessHost(ScriptOptions options, ScreenDumper dump)
    : speaker_(options.speaker),
      waitHint_(options.waitHint),
      script_(std::move(options), std::move(dump)) {
  if (script_.clipping()) signals_.emplace();
}

void HeadlessHost::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  if (signals_ && StopSignals::requested()) throw ProgramEnd{};
  if (idlePolls_ >= idlePollLimit) {
    const auto next = script_.nextKeyPoll();
    const std::string why =
        next ? "the key script's next key is at poll " + std::to_string(*next) + ", and the game"
        : script_.hasKeys() ? std::string("the key script was used up and the game")
                            : std::string("with no key script, the game");
    const std::string message = speaker_ + ": " + why + " waited " + std::to_string(idlePollLimit) +
                                " polls for a key; stopped at poll " + std::to_string(poll) + " (" +
                                waitHint_ + ")\n";
    std::fputs(message.c_str(), stderr);
    script_.endForWantOfKeys();
    throw ProgramEnd{};
  }
  script_.beforePoll(poll, screen, keys);
}

void HeadlessHost::afterPoll(std::uint64_t poll, const KeyText& taken) {
  script_.afterPoll(poll, taken);
  // A key still to come counts as none while it is more than the limit away: a script that
  // waits 10^11 polls for it would keep a core busy for half an hour.
  const auto next = script_.nextKeyPoll();
  const bool nothingNear = !next || *next - poll > idlePollLimit;
  const bool idle = taken.empty() && nothingNear && !script_.stopChosen();
  idlePolls_ = idle ? idlePolls_ + 1 : 0;
}

void HeadlessHost::writeConsole(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace kestrum
