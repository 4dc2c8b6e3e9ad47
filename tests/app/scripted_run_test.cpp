// What a scripted run does around each poll: feed the script's keys, dump, stop, record.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/headless_host.h"
#include "app/key_script.h"
#include "runtime/graphics.h"
#include "runtime/run_time_error.h"
#include "support/file_bytes.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::TempDir;

// Empties the queue as it reads, oldest key first, so a later call in the same test sees only what
// was pushed since.
std::vector<char> characters(KeyboardQueue& queue) {
  std::vector<char> out;
  while (auto key = queue.take()) out.push_back(static_cast<char>(key->character));
  return out;
}

TEST(ScriptedRun, KeysEnterJustBeforeTheirPollInFileOrder) {
  ScriptOptions options;
  options.keys = parseKeyScript("1 a\n3 b\n3 c\n4 d\n");
  ScriptedRun run(options, writeScreenPng);
  Screen screen;
  KeyboardQueue queue;
  run.beforePoll(1, screen, queue);
  // Parsing the script puts nothing in the queue by itself: only the key for poll 1 is here, and
  // the rest wait for their own polls.
  EXPECT_EQ(characters(queue), (std::vector<char>{'a'}));
  run.beforePoll(2, screen, queue);
  EXPECT_TRUE(queue.empty());
  queue.push(Key::ofCharacter('z'));  // typed earlier and still waiting
  run.beforePoll(3, screen, queue);
  // Script keys join behind what is already waiting, so 'z' comes first. The two keys for poll 3
  // keep their file order, and 'd' is held back for poll 4.
  EXPECT_EQ(characters(queue), (std::vector<char>{'z', 'b', 'c'}));
}

TEST(ScriptedRun, AFullQueueDropsTheRest) {
  std::string script;
  // Twenty keys, 'A' to 'T', all for poll 2. The queue holds 15, so 'A' to 'O' (the letter at
  // offset 14) fit and 'P' to 'T' do not.
  for (int i = 0; i < 20; ++i) script += "2 " + std::string(1, static_cast<char>('A' + i)) + "\n";
  script += "3 x\n";
  ScriptOptions options;
  options.keys = parseKeyScript(script);
  ScriptedRun run(options, writeScreenPng);
  Screen screen;
  KeyboardQueue queue;
  run.beforePoll(1, screen, queue);
  run.beforePoll(2, screen, queue);
  ASSERT_EQ(queue.size(), 15u);
  // Emptying the queue here makes room before poll 3. Keys that were merely delayed would then
  // turn up ahead of 'x'.
  const auto first = characters(queue);
  EXPECT_EQ(first.front(), 'A');
  EXPECT_EQ(first.back(), 'O');
  run.beforePoll(3, screen, queue);  // the dropped keys are gone, not delayed
  EXPECT_EQ(characters(queue), (std::vector<char>{'x'}));
}

TEST(ScriptedRun, StopAfterEndsTheRunWhenTheNextPollWouldBeServed) {
  // With a limit of 0 the inner loop never runs and the very first poll ends the run. With 5,
  // polls 1 to 5 pass and poll 6 throws.
  for (std::uint64_t limit : {0u, 1u, 5u}) {
    ScriptOptions options;
    options.stopAfter = limit;
    ScriptedRun run(options, writeScreenPng);
    Screen screen;
    KeyboardQueue queue;
    for (std::uint64_t poll = 1; poll <= limit; ++poll) {
      EXPECT_NO_THROW(run.beforePoll(poll, screen, queue)) << "limit " << limit;
    }
    EXPECT_THROW(run.beforePoll(limit + 1, screen, queue), ProgramEnd) << "limit " << limit;
  }
}

TEST(ScriptedRun, DumpsTheScreenAsItStandsBeforeThePoll) {
  TempDir dir;
  ScriptOptions options;
  // Poll 2 has two files, which must both get the same screen. Poll 4 is never reached in this
  // test.
  options.dumpsAt = {{2, {(dir / "a.png").string(), (dir / "b.png").string()}},
                     {4, {(dir / "c.png").string()}}};
  options.dumpEnd = (dir / "end.png").string();
  ScriptedRun run(options, writeScreenPng);
  Screen screen;
  resetGraphicsMode(screen);
  KeyboardQueue queue;

  screen.pixels.fill(1);
  run.beforePoll(1, screen, queue);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  screen.pixels.fill(2);
  // Palette levels run from 0 to 63, and the dump widens them to 8 bits, so 63 is read back as
  // 255.
  screen.palette[2] = {63, 0, 0};
  run.beforePoll(2, screen, queue);
  screen.pixels.fill(3);
  run.beforePoll(3, screen, queue);
  run.atEnd(screen);

  for (const char* name : {"a.png", "b.png"}) {
    const IndexedImage image = test_support::readDump(dir / name);
    // The pixels were 1 before poll 2 and 3 after it, so a 2 shows that the dump was written
    // during that call.
    for (std::uint8_t p : image.pixels) ASSERT_EQ(p, 2) << name;
    EXPECT_EQ(image.palette[2], (Rgb8{255, 0, 0})) << name;
  }
  // Ending the run writes the end dump only; a dump still waiting for its poll is not made up.
  EXPECT_FALSE(std::filesystem::exists(dir / "c.png"));
  for (std::uint8_t p : test_support::readDump(dir / "end.png").pixels) ASSERT_EQ(p, 3);
}

TEST(ScriptedRun, RecordsEveryKeyTakenAsAScriptThatReadsBack) {
  TempDir dir;
  ScriptOptions options;
  options.recordFile = (dir / "rec.txt").string();
  {
    ScriptedRun run(options, writeScreenPng);
    // An empty string is a poll that took no key, and it adds no line to the recording.
    run.afterPoll(1, "");
    run.afterPoll(3, "8");
    // An extended key arrives as a zero followed by its code. The braces build both characters,
    // where a plain literal would be cut at the zero.
    run.afterPoll(4, std::string{'\0', 72});
    run.afterPoll(9, "#");
    run.afterPoll(10, "");
  }
  const auto bytes = test_support::readFile(dir / "rec.txt");
  const std::string text(bytes.begin(), bytes.end());
  // Searched for, not compared whole, so the file may hold other text around these lines. The
  // parse below still requires that text to yield no keys.
  EXPECT_NE(text.find("3 8\n4 up\n9 0x23\n"), std::string::npos) << text;
  const std::vector<ScriptedKey> expected{
      {3, Key::ofCharacter('8')}, {4, Key::extended(72)}, {9, Key::ofCharacter('#')}};
  EXPECT_EQ(parseKeyScript(text), expected);
}

TEST(ScriptedRun, RecordingIsOnDiskBeforeTheRunEnds) {
  TempDir dir;
  ScriptOptions options;
  options.recordFile = (dir / "rec.txt").string();
  ScriptedRun run(options, writeScreenPng);
  run.afterPoll(2, "j");
  // The run is still alive here, so the key must have reached the file during afterPoll and not in
  // the destructor.
  const auto bytes = test_support::readFile(dir / "rec.txt");
  EXPECT_EQ(parseKeyScript(std::string(bytes.begin(), bytes.end())),
            (std::vector<ScriptedKey>{{2, Key::ofCharacter('j')}}));
}

TEST(ScriptedRun, UnwritableRecordingIsRefusedAtTheStart) {
  TempDir dir;
  ScriptOptions options;
  options.recordFile = (dir / "missing" / "rec.txt").string();
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_THROW((ScriptedRun{options, writeScreenPng}), std::runtime_error);
}

}  // namespace
}  // namespace kestrum
