// The game only reads its data files: whole sessions leave every byte of them as it was, and no
// file stays open once a load or a game over is done.
#include <functional>

#include "e2e/reliability/sandbox.h"

namespace kestrum::test_support {
namespace {

namespace fs = std::filesystem;

// Keys for `games` games, each ended by a hit and answered at its prompt: "J", and "n" last.
std::string answers(int games) {
  std::string script;
  for (int game = 1; game <= games; ++game) {
    script += std::to_string(game * firstPromptPoll()) + (game == games ? " n\n" : " J\n");
  }
  return script;
}

struct Session {
  std::string name;
  bool unprivileged;
  std::function<void(const Sandbox&)> arrange;
  std::string report;  // the run-time error the session ends with; empty for "n" at the end
};

const std::vector<Session>& sessions() {
  static const std::vector<Session> all{
      {"ThreeGames", false, [](const Sandbox&) {}, ""},
      {"ThreeGamesWithReadOnlyFiles", true,
       [](const Sandbox& s) {
         for (const auto& entry : fs::directory_iterator(s.data())) {
           fs::permissions(entry.path(), fs::perms(0444));
         }
         fs::permissions(s.data(), fs::perms(0555));
       },
       ""},
      {"PaletteWithALevelAbove63", false,
       [](const Sandbox& s) {
         Bytes bytes = patternPaletteFile();
         bytes[3 * 10 + 1] = 64;
         s.put("da6.dat", bytes);
       },
       "Illegal function call"},
      {"PictureEndingEarly", false, [](const Sandbox& s) { fs::resize_file(s / "da2.dat", 1000); },
       "Bad file mode"},
      {"PaletteLongerThan768Bytes", false,
       [](const Sandbox& s) {
         Bytes bytes = patternPaletteFile();
         bytes.resize(5000, 0xEE);
         s.put("da6.dat", bytes);
       },
       ""},
  };
  return all;
}

void PrintTo(const Session& given, std::ostream* out) {
  *out << given.name;
}

class SessionTest : public ::testing::TestWithParam<Session> {};

TEST_P(SessionTest, LeavesEveryDataFileAsItWas) {
  const Session& session = GetParam();
  if (session.unprivileged) KESTRUM_REQUIRE_UNPRIVILEGED();
  Sandbox sandbox(session.unprivileged);
  sandbox.writeDataSet();
  session.arrange(sandbox);
  sandbox.putText(sandbox.out() / "keys", answers(3));
  const auto before = snapshotDirectory(sandbox.data());
  const auto namesBefore = listDirectory(sandbox.data());

  const RunResult run = sandbox.run({"--keys", (sandbox.out() / "keys").string(), "--stop-after",
                                     std::to_string(3 * firstPromptPoll() + 1)},
                                    RunSettings().asNobody(session.unprivileged));

  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  if (session.report.empty()) {
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_TRUE(isReport(run.out, session.report));
  }
  EXPECT_EQ(listDirectory(sandbox.data()), namesBefore);
  const auto after = snapshotDirectory(sandbox.data());
  for (const auto& [name, file] : before) {
    ASSERT_TRUE(after.contains(name)) << name;
    EXPECT_EQ(after.at(name).bytes, file.bytes) << name << " changed";
    EXPECT_EQ(after.at(name).modifiedNanoseconds, file.modifiedNanoseconds)
        << name << " was written";
  }
}

INSTANTIATE_TEST_SUITE_P(NothingLost, SessionTest, ::testing::ValuesIn(sessions()),
                         [](const auto& info) { return info.param.name; });

TEST(NothingLost, MissingPaletteIsTheOnlyFileAdded) {
  Sandbox sandbox;
  sandbox.writeDataSet(false);
  sandbox.putText(sandbox.out() / "keys", answers(3));
  const auto before = snapshotDirectory(sandbox.data());

  const RunResult run = sandbox.run({"--keys", (sandbox.out() / "keys").string()});

  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out + run.err, "");
  auto after = snapshotDirectory(sandbox.data());
  ASSERT_TRUE(after.contains("da6.dat"));
  EXPECT_TRUE(after.at("da6.dat").bytes.empty());
  after.erase("da6.dat");
  EXPECT_EQ(after, before);
}

// The game holds only its standard descriptors after the sprite sheet is loaded (poll 1) and
// after each game over (at the prompts of the first two games).
TEST(NothingLost, NoFileStaysOpenAfterLoadsAndGameOvers) {
  Sandbox sandbox;
  sandbox.writeDataSet();
  const std::uint64_t prompt = firstPromptPoll();
  sandbox.putText(sandbox.out() / "keys", answers(2));
  HeldRun run(
      sandbox,
      {"--keys", (sandbox.out() / "keys").string(), "--stop-after", std::to_string(2 * prompt + 1)},
      {1, prompt, 2 * prompt});
  for (const std::uint64_t poll : {std::uint64_t{1}, prompt, 2 * prompt}) {
    ASSERT_TRUE(run.reach(poll)) << "the game never stood at poll " << poll;
    const auto open = run.openDescriptors();
    std::string listing;
    for (const auto& [fd, target] : open) listing += std::to_string(fd) + " -> " + target + "\n";
    EXPECT_EQ(open.size(), 3u) << "at poll " << poll << ":\n" << listing;
    EXPECT_TRUE(open.contains(0) && open.contains(1) && open.contains(2)) << listing;
    run.release(poll);
  }
  const RunResult finished = run.finish();
  ASSERT_FALSE(finished.timedOut);
  EXPECT_EQ(finished.exitCode, 0);
  EXPECT_EQ(finished.out + finished.err, "");
}

// With one descriptor to spare, a descriptor left open by any load or game over would make the
// next open fail with "Path/File access error".
TEST(NothingLost, OneSpareDescriptorLastsForManyGames) {
  Sandbox sandbox;
  sandbox.writeDataSet(false);  // the palette is created, too
  sandbox.putText(sandbox.out() / "keys", answers(5));
  const RunResult run = sandbox.run({"--keys", (sandbox.out() / "keys").string()},
                                    RunSettings().withOpenFileLimit(4 + sanitizerDescriptors));
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out + run.err, "");
}

}  // namespace
}  // namespace kestrum::test_support
