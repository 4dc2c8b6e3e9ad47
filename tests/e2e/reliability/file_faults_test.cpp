// Picture and palette files that fail for real on the file system. Each failure ends the run
// with its own report at the moment the file is used, and with the screen as the failure left it.
#include <sys/stat.h>

#include <functional>

#include "e2e/reliability/sandbox.h"
#include "runtime/standard_palette.h"
#include "support/file_bytes.h"
#include "support/screen_dump.h"

namespace kestrum::test_support {
namespace {

namespace fs = std::filesystem;

// Where the run ends: at start-up (before the first key poll), at the first game over, or at
// the prompt that follows it.
enum class Stage { startUp, gameOver, prompt };

struct FileFault {
  std::string name;
  bool unprivileged;  // the case needs permission bits to bite
  std::function<void(const Sandbox&)> arrange;
  std::string report;  // the run-time error's text; empty when the run reaches the prompt
  Stage stage;
  // The screen at the end of the run; nothing to check when not given.
  std::function<PixelMemory()> endPixels;
  std::function<Palette()> endPalette;
  std::function<void(const Sandbox&)> afterwards = [](const Sandbox&) {};
};

void setMode(const fs::path& path, int mode) {
  fs::permissions(path, fs::perms(mode));
}

void symlink(const Sandbox& sandbox, const std::string& target, const std::string& name) {
  fs::create_symlink(target, sandbox / name);
  sandbox.handOver(sandbox / name);
}

PixelMemory picture(int number) {
  return patternPicture(number);
}

// Picture `number` with its last pixel still showing `before`.
PixelMemory cutShort(int number, std::uint8_t before) {
  PixelMemory pixels = patternPicture(number);
  pixels.back() = before;
  return pixels;
}

Palette fromFile() {
  return paletteOfFile(patternPaletteFile());
}
Palette standard() {
  return standardPalette();
}

const std::vector<FileFault>& fileFaults() {
  static const std::vector<FileFault> faults{
      // Missing files and directories.
      {"SpriteSheetMissing", false, [](const Sandbox& s) { fs::remove(s / "da5.dat"); },
       "File not found", Stage::startUp, nullptr, nullptr},
      {"GameOverPictureMissing", false, [](const Sandbox& s) { fs::remove(s / "da2.dat"); },
       "File not found", Stage::gameOver, [] { return picture(1); }, standard},
      {"SpriteSheetBehindAPlainFile", false,
       [](const Sandbox& s) {
         fs::remove(s / "da5.dat");
         symlink(s, "da1.dat/da5.dat", "da5.dat");
       },
       "Path not found", Stage::startUp, nullptr, nullptr},
      {"PictureLinkIntoMissingDirectory", false,
       [](const Sandbox& s) {
         fs::remove(s / "da3.dat");
         symlink(s, "gone/da3.dat", "da3.dat");
       },
       "Path not found", Stage::gameOver, [] { return picture(2); }, standard},
      {"PictureLinkToMissingFile", false,
       [](const Sandbox& s) {
         fs::remove(s / "da4.dat");
         symlink(s, "da4-old.dat", "da4.dat");
       },
       "File not found", Stage::gameOver, [] { return picture(3); }, fromFile},
      // A directory where a file should be.
      {"SpriteSheetIsADirectory", false,
       [](const Sandbox& s) {
         fs::remove(s / "da5.dat");
         fs::create_directory(s / "da5.dat");
       },
       "Path/File access error", Stage::startUp, nullptr, nullptr},
      {"PaletteIsADirectory", false,
       [](const Sandbox& s) {
         fs::remove(s / "da6.dat");
         fs::create_directory(s / "da6.dat");
         s.handOver(s / "da6.dat");
       },
       "Path/File access error", Stage::gameOver, [] { return picture(3); }, standard},
      // Permissions.
      {"UnreadableSpriteSheet", true, [](const Sandbox& s) { setMode(s / "da5.dat", 0); },
       "Path/File access error", Stage::startUp, nullptr, nullptr},
      {"UnreadableClosingPicture", true, [](const Sandbox& s) { setMode(s / "da4.dat", 0); },
       "Path/File access error", Stage::gameOver, [] { return picture(3); }, fromFile},
      {"UnreadablePalette", true, [](const Sandbox& s) { setMode(s / "da6.dat", 0); },
       "Path/File access error", Stage::gameOver, [] { return picture(3); }, standard},
      {"ReadOnlyPalette", true, [](const Sandbox& s) { setMode(s / "da6.dat", 0444); }, "",
       Stage::prompt, nullptr, fromFile,
       [](const Sandbox& s) { EXPECT_EQ(readFile(s / "da6.dat"), patternPaletteFile()); }},
      {"ReadOnlyPaletteInReadOnlyDirectory", true,
       [](const Sandbox& s) {
         setMode(s / "da6.dat", 0444);
         setMode(s.data(), 0555);
       },
       "", Stage::prompt, nullptr, fromFile},
      {"MissingPaletteInUnwritableDirectory", true,
       [](const Sandbox& s) {
         fs::remove(s / "da6.dat");
         setMode(s.data(), 0555);
       },
       "Path/File access error", Stage::gameOver, [] { return picture(3); }, standard,
       [](const Sandbox& s) {
         EXPECT_EQ(
             listDirectory(s.data()),
             (std::vector<std::string>{"da1.dat", "da2.dat", "da3.dat", "da4.dat", "da5.dat"}));
       }},
      {"MissingPaletteIsCreatedEmpty", false, [](const Sandbox& s) { fs::remove(s / "da6.dat"); },
       "", Stage::prompt, nullptr, [] { return Palette{}; },
       [](const Sandbox& s) {
         ASSERT_TRUE(fs::is_regular_file(s / "da6.dat"));
         EXPECT_EQ(fs::file_size(s / "da6.dat"), 0u);
       }},
      // Files that end early.
      {"SpriteSheetShorterThanItsHeader", false,
       [](const Sandbox& s) {
         s.put("da5.dat", Bytes{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00});
       },
       "Bad file mode", Stage::startUp, nullptr, nullptr},
      {"SpriteSheetEndsEarly", false,
       [](const Sandbox& s) { fs::resize_file(s / "da5.dat", 64006); }, "Bad file mode",
       Stage::startUp, [] { return cutShort(5, 0); }, standard},
      {"PictureEndsEarly", false, [](const Sandbox& s) { fs::resize_file(s / "da3.dat", 64006); },
       "Bad file mode", Stage::gameOver, [] { return cutShort(3, patternPicture(2).back()); },
       standard},
      {"ShortPalette", false,
       [](const Sandbox& s) {
         Bytes bytes = patternPaletteFile();
         bytes.resize(300);
         s.put("da6.dat", bytes);
       },
       "", Stage::prompt, nullptr,
       [] {
         Bytes bytes = patternPaletteFile();
         bytes.resize(300);
         return paletteOfFile(bytes);
       }},
      // Reads that the system refuses: the process's own memory file fails with EIO at 0.
      {"SpriteSheetReadFails", false,
       [](const Sandbox& s) {
         fs::remove(s / "da5.dat");
         symlink(s, "/proc/self/mem", "da5.dat");
       },
       "Bad file mode", Stage::startUp, nullptr, nullptr},
      {"PaletteReadFails", false,
       [](const Sandbox& s) {
         fs::remove(s / "da6.dat");
         symlink(s, "/proc/self/mem", "da6.dat");
       },
       "Device I/O error", Stage::gameOver, [] { return picture(3); }, standard},
  };
  return faults;
}

void PrintTo(const FileFault& given, std::ostream* out) {
  *out << given.name;
}

class FileFaultTest : public ::testing::TestWithParam<FileFault> {};

TEST_P(FileFaultTest, EndsWithItsReportAndLeavesTheScreenAsTheFailureLeftIt) {
  const FileFault& fault = GetParam();
  if (fault.unprivileged) KESTRUM_REQUIRE_UNPRIVILEGED();
  Sandbox sandbox(fault.unprivileged);
  sandbox.writeDataSet();
  fault.arrange(sandbox);

  const std::uint64_t prompt = firstPromptPoll();
  sandbox.putText(sandbox.out() / "keys", std::to_string(prompt) + " n\n");
  const fs::path first = sandbox.out() / "first.png";
  const fs::path end = sandbox.out() / "end.png";
  const RunResult run =
      sandbox.run({"--keys", (sandbox.out() / "keys").string(), "--dump-at", "1:" + first.string(),
                   "--dump-end", end.string(), "--stop-after", std::to_string(prompt + 1)},
                  RunSettings().asNobody(fault.unprivileged));

  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  if (fault.report.empty()) {
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_TRUE(isReport(run.out, fault.report));
  }
  EXPECT_EQ(fs::exists(first), fault.stage != Stage::startUp);
  ASSERT_TRUE(fs::exists(end));
  const IndexedImage screen = readDump(end);
  if (fault.endPixels) {
    EXPECT_TRUE(sameScreen(screen, fault.endPixels()));
  }
  if (fault.endPalette) {
    EXPECT_TRUE(samePalette(screen, fault.endPalette()));
  }
  fault.afterwards(sandbox);
}

INSTANTIATE_TEST_SUITE_P(Files, FileFaultTest, ::testing::ValuesIn(fileFaults()),
                         [](const auto& info) { return info.param.name; });

// No descriptor left when the game over comes: the limit is lowered to the three standard
// descriptors while the first prompt waits (the program loader itself needs one to start).
TEST(FileFaults, NoDescriptorLeftForTheGameOver) {
  if (sanitizedBuild) GTEST_SKIP() << "the sanitizers cannot check memory without descriptors";
  Sandbox sandbox;
  sandbox.writeDataSet();
  const std::uint64_t prompt = firstPromptPoll();
  sandbox.putText(sandbox.out() / "keys", std::to_string(prompt) + " J\n");
  HeldRun run(
      sandbox,
      {"--keys", (sandbox.out() / "keys").string(), "--stop-after", std::to_string(2 * prompt + 1)},
      {prompt});
  ASSERT_TRUE(run.reach(prompt));
  run.limitOpenFiles(3);
  run.release(prompt);
  const RunResult finished = run.finish();
  ASSERT_FALSE(finished.timedOut);
  EXPECT_EQ(finished.exitCode, 0);
  EXPECT_EQ(finished.err, "");
  EXPECT_TRUE(isReport(finished.out, "Path/File access error"));
}

// The data directory disappears while the game runs (a medium taken out, a directory removed):
// the next picture's directory is not there any more.
TEST(FileFaults, DataDirectoryRemovedDuringTheGame) {
  Sandbox sandbox;
  sandbox.writeDataSet();
  HeldRun run(sandbox, {"--stop-after", std::to_string(firstPromptPoll() + 1)}, {1});
  ASSERT_TRUE(run.reach(1));
  fs::remove_all(sandbox.data());
  run.release(1);
  const RunResult finished = run.finish();
  ASSERT_FALSE(finished.timedOut);
  EXPECT_EQ(finished.exitCode, 0);
  EXPECT_EQ(finished.err, "");
  EXPECT_TRUE(isReport(finished.out, "Path not found"));
}

// A read-only output in a folder that does not let this user replace it: --force cannot help,
// and the message says why rather than offer it.
TEST(ProtectedOutputs, AFileTheFolderKeepsIsSaidToBeIrreplaceable) {
  KESTRUM_REQUIRE_UNPRIVILEGED();
  Sandbox sandbox(true);
  sandbox.writeDataSet();
  struct Case {
    const char* folder;
    int folderMode;
    bool folderHandedOver;  // the folder is the game user's, not the test's
    const char* why;
  };
  const Case cases[] = {
      {"locked", 0555, true,
       "the file is read-only, and its folder does not let this user replace it (no write "
       "permission there)"},
      // Another user's sticky folder, as /tmp: only reachable when the test can be another user.
      {"sticky", 01777, false,
       "the file is read-only, and its folder is sticky and another user's, so only the file's "
       "owner may replace it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    if (!c.folderHandedOver && !runningAsRoot()) continue;  // the folder would be the game's
    const fs::path folder = sandbox.out() / c.folder;
    fs::create_directory(folder);
    writeTextFile(folder / "end.png", "old");  // the test's own file, until handed over
    setMode(folder / "end.png", 0444);
    if (c.folderHandedOver) {
      sandbox.handOver(folder);
      sandbox.handOver(folder / "end.png");
    }
    setMode(folder, c.folderMode);
    for (const bool forced : {false, true}) {
      SCOPED_TRACE(forced ? "--force" : "without --force");
      std::vector<std::string> arguments = {"--stop-after", "2", "--dump-end",
                                            (folder / "end.png").string()};
      if (forced) arguments.push_back("--force");
      const RunResult run = sandbox.run(arguments, RunSettings().asNobody());
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("--force replaces it"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("Permission denied"), std::string::npos) << run.err;
    }
    setMode(folder, 0755);
    EXPECT_EQ(listDirectory(folder), std::vector<std::string>{"end.png"});
  }
}

}  // namespace
}  // namespace kestrum::test_support
