// A thousand games in one run with random keys: the run ends in bounded time, takes every key at
// the poll it was meant for, and needs no more memory than ten games do.
#include <iostream>
#include <random>

#include "app/key_script.h"
#include "e2e/reliability/sandbox.h"

namespace kestrum::test_support {
namespace {

constexpr int soakGames = 1000;
constexpr int shortGames = 10;

// Keys the play loop takes and ignores, or moves the craft with.
const std::vector<std::string> playKeys{
    "8",    "2",     "8",  "2",   "space",  "enter",      "esc",  "up",      "down",
    "left", "right", "f1", "f12", "ctrl-c", "ctrl-break", "tab",  "a",       "Z",
    "J",    "j",     "n",  "N",   "#x",     "0x01",       "0xFF", "ext:0x10"};

// A script for `soakGames` games, of which the first `answered` get "J" at their prompts and the
// last of them "n". Each game: random keys, one a poll at most, then "2" often enough to bring
// the craft back down to row 95, the bottom of its band, where the first missile hits it in the
// frame it hits a craft that never moved; so every game takes the polls of a game without keys.
std::string soakScript(int answered, std::uint32_t seed) {
  const std::uint64_t prompt = firstPromptPoll();
  const std::uint64_t playPolls = prompt - 1;
  if (playPolls < 40) throw std::runtime_error("a game is too short for the soak's keys");
  std::mt19937 random(seed);
  std::string script = "# soak: random keys, then back down, then the answer\n";
  for (int game = 0; game < soakGames; ++game) {
    const std::uint64_t base = game * prompt;
    for (std::uint64_t poll = 1; poll + 20 <= playPolls; ++poll) {
      if (random() % 2 == 0) continue;
      const std::string& key = playKeys[random() % playKeys.size()];
      // "#x" stands for a comment after the key's line.
      script += std::to_string(base + poll) + (key == "#x" ? " 8 # up" : " " + key) + "\n";
    }
    for (std::uint64_t poll = playPolls - 19; poll <= playPolls - 10; ++poll) {
      script += std::to_string(base + poll) + " 2\n";
    }
    script += std::to_string(base + prompt) + (game + 1 == answered ? " n\n" : " J\n");
  }
  return script;
}

struct SoakRun {
  RunResult finished;
  long peakMemoryKiB = 0;  // at the last prompt
  std::vector<ScriptedKey> recorded;
  std::vector<ScriptedKey> expected;  // the script's keys up to the last answer, as taken
};

SoakRun soak(int answered) {
  Sandbox sandbox;
  sandbox.writeDataSet();
  const std::string script = soakScript(answered, 20240611);
  sandbox.putText(sandbox.out() / "keys", script);
  const std::uint64_t last = answered * firstPromptPoll();
  SoakRun soak;
  {
    HeldRun run(sandbox,
                {"--keys", (sandbox.out() / "keys").string(), "--record",
                 (sandbox.out() / "record").string(), "--stop-after", std::to_string(last + 1)},
                {last}, RunSettings().withTimeout(600));
    if (run.reach(last, 600)) {
      soak.peakMemoryKiB = run.peakMemoryKiB();
      run.release(last);
    }
    soak.finished = run.finish(600);
  }
  const Bytes recorded = readFile(sandbox.out() / "record");
  soak.recorded = parseKeyScript(std::string(recorded.begin(), recorded.end()));
  for (const ScriptedKey& key : parseKeyScript(script)) {
    if (key.poll <= last && !key.key.ctrlBreak) soak.expected.push_back(key);
  }
  return soak;
}

// The keys as the recording names them: by poll and key text.
std::vector<std::pair<std::uint64_t, KeyText>> taken(const std::vector<ScriptedKey>& keys) {
  std::vector<std::pair<std::uint64_t, KeyText>> texts;
  for (const auto& key : keys) texts.emplace_back(key.poll, key.key.text());
  return texts;
}

TEST(Soak, AThousandGamesWithRandomKeys) {
  const SoakRun few = soak(shortGames);
  const SoakRun many = soak(soakGames);

  for (const SoakRun* run : {&few, &many}) {
    ASSERT_GT(run->peakMemoryKiB, 0) << "the run never reached its last prompt";
    ASSERT_FALSE(run->finished.timedOut);
    EXPECT_EQ(run->finished.exitCode, 0);
    EXPECT_EQ(run->finished.out, "");
    EXPECT_EQ(run->finished.err, "");  // no sanitizer report either
    // Every key was taken at its own poll, and every prompt got its answer: the games were
    // exactly as many and as long as planned.
    EXPECT_EQ(taken(run->recorded), taken(run->expected));
  }
  ASSERT_FALSE(many.expected.empty());
  EXPECT_EQ(many.expected.back().key.text(), "n");
  EXPECT_EQ(many.expected.back().poll, soakGames * firstPromptPoll());

  std::cout << "soak: " << soakGames << " games in " << many.finished.seconds << " s, peak memory "
            << many.peakMemoryKiB << " KiB; " << shortGames << " games in " << few.finished.seconds
            << " s, peak memory " << few.peakMemoryKiB << " KiB\n";
  // A hundred times the games in well under a hundred times the time (and nothing quadratic).
  EXPECT_LT(many.finished.seconds, 20 * few.finished.seconds + 60);
  // Both runs hold the same script; a game that kept as little as 1 KiB would add 1 MiB here.
  EXPECT_LE(many.peakMemoryKiB, few.peakMemoryKiB + 1024);
}

// A valid script of 10 MB is read at once and the run goes on as it says.
TEST(Soak, TenMegabyteScript) {
  Sandbox sandbox;
  sandbox.writeDataSet();
  std::string script;
  std::uint64_t poll = 1;
  while (script.size() < 10'000'000) script += std::to_string(poll++) + " x\n";
  sandbox.putText(sandbox.out() / "keys", script);
  const RunResult run = sandbox.run({"--keys", (sandbox.out() / "keys").string(), "--record",
                                     (sandbox.out() / "record").string(), "--stop-after", "30"},
                                    RunSettings().withTimeout(120));
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out + run.err, "");
  const Bytes recorded = readFile(sandbox.out() / "record");
  const auto keys = parseKeyScript(std::string(recorded.begin(), recorded.end()));
  ASSERT_EQ(keys.size(), 30u);
  EXPECT_EQ(keys.back().poll, 30u);
  EXPECT_LT(run.seconds, 60);
}

}  // namespace
}  // namespace kestrum::test_support
