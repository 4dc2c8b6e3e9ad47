// The files the port writes for itself, the signals a write can bring, and the limits of the
// system, met as an unlucky user meets them. Each case runs the real programs through a shell,
// so that the redirections and limits are the ones a user types.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/data_set.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

namespace fs = std::filesystem;

// Runs `command` with /bin/sh in `directory`; "$K" is kestrum, "$P" kestrum-pic and "$D"
// kestrum-dataset.
RunResult sh(const std::string& command, const fs::path& directory, int timeoutSeconds = 30) {
  const std::string programs = "K='" + std::string(KESTRUM_BINARY) + "'; P='" + KESTRUM_PIC_BINARY +
                               "'; D='" + KESTRUM_DATASET_BINARY + "'; ";
  return runChild("/bin/sh", {"-c", programs + command}, directory, timeoutSeconds);
}

// A data set the game runs on; palette levels all 0.
void writeDataSet(const fs::path& directory) {
  test_support::writeDataFiles(directory, test_support::plainDataSet());
}

// Names in `directory` that start with a dot: the writer's temporary files.
std::string hiddenFiles(const fs::path& directory) {
  std::string names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') names += name + " ";
  }
  return names;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- Signals that a write brings -----------------------------------------------------------

TEST(WriteSignals, AReportIntoAPipeWhoseReaderHasGoneIsAWriteError) {
  TempDir dir;
  fs::create_directory(dir / "d");  // no da5.dat: the game reports error 53 on standard output
  // The reader ends first; the game starts after it, and its report meets a closed pipe.
  const RunResult run =
      sh("(sleep 0.3; \"$K\" --headless --data d --stop-after 10; echo $? > status) | true",
         dir.path());
  EXPECT_EQ(readTextFile(dir / "status"), "1\n") << "141 is death by SIGPIPE; " << run.err;
  EXPECT_TRUE(contains(run.err, "kestrum: write error")) << run.err;
  const RunResult help = sh("(sleep 0.3; \"$P\" --help; echo $? > status) | true", dir.path());
  EXPECT_EQ(readTextFile(dir / "status"), "1\n") << help.err;
}

struct LimitCase {
  const char* command;
  const char* output;  // the file that must not be left half-written
};

TEST(WriteSignals, TheFileSizeLimitIsAWriteErrorWithNothingLeftBehind) {
  const LimitCase cases[] = {
      {"\"$K\" --headless --stop-after 3 --dump-end out.png", "out.png"},
      {"\"$K\" --headless --keys keys --record out.keys", "out.keys"},
      {"\"$P\" to-png da1.dat out.png", "out.png"},
      {"\"$D\" data", "data/da1.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    writeDataSet(dir.path());
    writeTextFile(dir / "keys", "1 8\n2 n\n");
    const RunResult run = sh(std::string("ulimit -f 0; ") + c.command, dir.path());
    EXPECT_EQ(run.exitCode, 1) << "153 is death by SIGXFSZ; " << run.err;
    EXPECT_TRUE(contains(run.err, "File too large")) << run.err;
    EXPECT_EQ(hiddenFiles(dir.path()), "");
    if (fs::exists(dir / "data")) {
      EXPECT_EQ(hiddenFiles(dir / "data"), "");
    }
    EXPECT_FALSE(fs::exists(dir / c.output) && fs::file_size(dir / c.output) > 0);
  }
}

TEST(WriteSignals, TheDataSetGeneratorChecksStandardOutputAtTheEnd) {
  TempDir dir;
  const RunResult run = sh("\"$D\" --help > /dev/full", dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(contains(run.err, "kestrum-dataset: write error")) << run.err;
}

// --- The data files -------------------------------------------------------------------------

TEST(DataFilesOutside, ADanglingLinkAsThePaletteIsAFileThatCannotBeMade) {
  TempDir dir;
  writeDataSet(dir.path());
  fs::remove(dir / "da6.dat");
  fs::create_symlink(dir / "gone" / "da6.dat", dir / "da6.dat");
  writeTextFile(dir / "keys", "1000 n\n");  // played to the game over, where it is read
  const RunResult run = sh("\"$K\" --headless --keys keys", dir.path());
  EXPECT_TRUE(contains(run.out, "Path/File access error in module KESTRUM")) << run.out;
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(DataFilesOutside, APartDataSetPassedOverForAnotherIsNamed) {
  TempDir dir;
  writeDataSet(dir.path());
  fs::create_directory(dir / "half");
  fs::create_directory(dir / "none");
  for (const char* name : {"da1.dat", "da2.dat", "da6.dat"}) fs::copy(dir / name, dir / "half");
  // The player's own files without da5.dat: the search goes on to the build's data set.
  const RunResult half = sh("cd half && \"$K\" --headless --stop-after 2", dir.path());
  EXPECT_EQ(half.exitCode, 0) << half.err;
  EXPECT_TRUE(contains(half.err,
                       "the current directory has da1.dat but no da5.dat; playing the "
                       "data set in '"))
      << half.err;
  for (const char* place : {".", "none"}) {
    SCOPED_TRACE(place);
    const RunResult quiet =
        sh(std::string("cd ") + place + " && \"$K\" --headless --stop-after 2", dir.path());
    EXPECT_EQ(quiet.err, "");
  }
}

// Any data set but the current directory's is named to a player at a terminal and with
// --stats; started by a script or a launcher, the game says nothing.
TEST(DataFilesOutside, AnotherDirectorysDataSetIsNamedAtATerminalOrWithStats) {
  TempDir dir;
  writeDataSet(dir.path());
  fs::create_directory(dir / "none");
  const std::string named = "kestrum: playing the data set in '";
  struct Case {
    const char* command;
    bool noted;
  };
  // `script` gives the game a terminal as its standard input and output.
  const Case cases[] = {
      {"cd none && \"$K\" --headless --stop-after 2 --stats", true},
      {"cd none && export K; script -qec '\"$K\" --headless --stop-after 2' /dev/null 2>&1", true},
      {"cd none && \"$K\" --headless --stop-after 2", false},
      {"export K; script -qec '\"$K\" --headless --stop-after 2 --stats' /dev/null 2>&1", false},
      {"cd none && \"$K\" --headless --stop-after 2 --stats --data ..", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult run = sh(c.command, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(contains(run.out + run.err, named), c.noted) << run.out << run.err;
  }
}

TEST(DataFilesOutside, ATextPaletteMayBeginWithAByteOrderMarkAsTheConfigFileMay) {
  TempDir dir;
  writeTextFile(dir / "in.gpl", "\xEF\xBB\xBFGIMP Palette\r\nName: x\r\n255 0 4\r\n");
  const RunResult run = sh("\"$P\" palette from-gpl in.gpl out.dat", dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Bytes palette = readFile(dir / "out.dat");
  ASSERT_GE(palette.size(), 3u);
  EXPECT_EQ(palette[2], 63);  // red, stored last of the three
}

// --- Outputs checked against each other and the program's own files ------------------------

TEST(OutputsAtTheStart, NoTwoTheSameNoneAnInputNoneTheProgramsOwnFile) {
  struct Case {
    const char* options;
    const char* refusal;
  };
  const Case cases[] = {
      {"--record r1 --dump-end r1", "'$DIR/r1' (--record): the --dump-end output is written there"},
      {"--dump-at 3:a.png --dump-end ./a.png", "(--dump-end): the --dump-at output"},
      {"--dump-at 3:link --dump-at 4:target", "the --dump-at output is written there too"},
      {"--dump-end ./keys", "'$DIR/./keys' (--dump-end): it is also a file that this run reads"},
      {"--record state/kestrum/window", "it is the file kestrum remembers its window in"},
      {"--dump-end config/kestrum/kestrum.conf", "it is kestrum's own config file"},
      // The clip is an output like the others: each of these lost one of the two.
      {"--dump-end c.gif --clip c.gif", "(--clip): the --dump-end output is written there too"},
      {"--clip c.gif --record ./c.gif", "(--clip): the --record output is written there too"},
      {"--dump-at 1:c.gif --clip c.gif", "(--clip): the --dump-at output is written there too"},
      {"--clip keys", "(--clip): it is also a file that this run reads"},
      {"--clip state/kestrum/window", "it is the file kestrum remembers its window in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    TempDir dir;
    writeDataSet(dir.path());
    // The script would take 100,000 polls before any dump fell due.
    writeTextFile(dir / "keys", "100000 n\n");
    fs::create_directories(dir / "state/kestrum");
    fs::create_directories(dir / "config/kestrum");
    writeTextFile(dir / "state/kestrum/window", "width = 640\nheight = 480\n");
    writeTextFile(dir / "config/kestrum/kestrum.conf", "scale = 2\n");
    fs::create_symlink("target", dir / "link");
    const RunResult run =
        sh("XDG_STATE_HOME=\"$PWD/state\" XDG_CONFIG_HOME=\"$PWD/config\" "
           "\"$K\" --headless --keys keys " +
               std::string(c.options),
           dir.path());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::string refusal = c.refusal;
    if (const auto at = refusal.find("$DIR"); at != std::string::npos) {
      refusal.replace(at, 4, dir.path().string());
    }
    EXPECT_TRUE(contains(run.err, refusal)) << run.err;
    // Refused before the run: nothing written, and the program's own files as they were.
    for (const char* name : {"r1", "a.png", "target", "c.gif"})
      EXPECT_FALSE(fs::exists(dir / name));
    EXPECT_EQ(readTextFile(dir / "keys"), "100000 n\n");
    EXPECT_EQ(readTextFile(dir / "state/kestrum/window"), "width = 640\nheight = 480\n");
    EXPECT_EQ(readTextFile(dir / "config/kestrum/kestrum.conf"), "scale = 2\n");
  }
}

// --- Limits of a headless run --------------------------------------------------------------

TEST(HeadlessLimits, AKeyFarAwayEndsTheRunAsAUsedUpScriptDoes) {
  struct Case {
    const char* script;  // empty: no --keys
    const char* said;
  };
  const Case cases[] = {
      // 10^11 polls would keep a core busy for half an hour.
      {"1 8\n100000000000 n\n",
       "the key script's next key is at poll 100000000000, and the "
       "game waited 100000 polls for a key; stopped at poll 100002"},
      {"1 8\n", "the key script was used up and the game waited 100000 polls"},
      {"", "with no key script, the game waited 100000 polls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir dir;
    writeDataSet(dir.path());
    writeTextFile(dir / "keys", c.script);
    const std::string keys = *c.script == '\0' ? "" : "--keys keys ";
    const RunResult run = sh("\"$K\" --headless " + keys + "--dump-end end.png", dir.path(), 60);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.err, c.said)) << run.err;
    EXPECT_TRUE(fs::exists(dir / "end.png"));  // a normal end
  }
}

TEST(HeadlessLimits, AKeyWithinTheLimitIsWaitedFor) {
  TempDir dir;
  writeDataSet(dir.path());
  // 150,000 polls on: more than the limit from the start, within it from poll 50,000 on.
  writeTextFile(dir / "keys", "1 8\n150000 n\n");
  const RunResult run = sh("\"$K\" --headless --keys keys --record out.keys", dir.path(), 60);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(contains(run.err, "waited")) << run.err;
  EXPECT_TRUE(contains(readTextFile(dir / "out.keys"), "150000 n"))
      << readTextFile(dir / "out.keys");
}

// --- Messages that say what is true ---------------------------------------------------------

TEST(PlainMessages, EachFailureSaysWhatIsTrue) {
  struct Case {
    const char* command;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"\"$K\" --help > /dev/full", 1, "kestrum: write error: No space left on device"},
      {"\"$P\" --help > /dev/full", 1, "kestrum-pic: write error: No space left on device"},
      {"\"$K\" --headless --stop-after 2 --dump-end afile/x.png", 1, "afile' is not a directory"},
      {"\"$K\" --headless --stop-after 2 --dump-end gone/x.png", 1, "there is no directory"},
      // std::filesystem's own message had the name raw, an escape sequence and all.
      {"\"$D\" \"afile/a$(printf '\\033')[2Jb\"", 1,
       "kestrum-dataset: 'afile/a\\x1B[2Jb': Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    writeDataSet(dir.path());
    writeTextFile(dir / "afile", "x");
    const RunResult run = sh(c.command, dir.path());
    EXPECT_EQ(run.exitCode, c.status) << run.err;
    EXPECT_TRUE(contains(run.err, c.said)) << run.err;
    EXPECT_FALSE(contains(run.err, "\x1b")) << run.err;
  }
}

// Six thousand XDG_DATA_DIRS entries made a "no data set found" of 155 kB.
TEST(PlainMessages, NoDataSetNamesAFewPlacesAndCountsTheRest) {
  TempDir dir;
  std::string places;
  for (int i = 0; i < 6000; ++i) places += (i == 0 ? "/d" : ":/d") + std::to_string(i);
  // A copy of the program, with no data set beside it.
  const RunResult run = sh(
      "cp \"$K\" ./k && XDG_DATA_DIRS='" + places + "' XDG_DATA_HOME= ./k --headless", dir.path());
  EXPECT_TRUE(contains(run.err, "kestrum: no data set found (looked for da5.dat in ")) << run.err;
  EXPECT_TRUE(contains(run.err, " more)")) << run.err.substr(0, 400);
  EXPECT_LT(run.err.size(), 4000u) << run.err.substr(0, 400);
}

TEST(PlainMessages, InfoOnAPngOrAGifCallsItWhatItIs) {
  TempDir dir;
  writeFile(dir / "clip.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0});
  const RunResult run = sh("\"$P\" info clip.gif", dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(contains(run.out, "clip.gif: a GIF image (a clip, say), not one of the game's files"))
      << run.out;
  EXPECT_FALSE(contains(run.out, "palette file")) << run.out;
}

TEST(PlainMessages, InfoOnAPngCallsItAPng) {
  TempDir dir;
  writeFile(dir / "x.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
  const RunResult run = sh("\"$P\" info x.png", dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(contains(run.out, "x.png: a PNG image, not one of the game's files")) << run.out;
  EXPECT_FALSE(contains(run.out, "palette file")) << run.out;
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizers cannot start under a low `ulimit -v`
// The picture tool said "std::bad_alloc". Somewhere in these limits the tool starts but cannot
// make the picture; none of them gives the library's word.
TEST(PlainMessages, ThePictureToolShortOfMemorySaysSo) {
  TempDir dir;
  writeDataSet(dir.path());
  bool seen = false;
  for (int limit = 8000; limit <= 16000; limit += 1000) {
    const RunResult run =
        sh("ulimit -v " + std::to_string(limit) + "; \"$P\" to-png --scale 8 da1.dat out.png",
           dir.path());
    EXPECT_FALSE(contains(run.err, "bad_alloc")) << run.err;
    seen = seen || contains(run.err, "kestrum-pic: not enough memory for this");
  }
  EXPECT_TRUE(seen) << "no limit made the tool run short of memory";
}

// A script from a pipe is held whole, and one too large for the memory is refused in words.
TEST(PlainMessages, AKeyScriptTooLargeForTheMemoryIsAUsageError) {
  TempDir dir;
  writeDataSet(dir.path());
  writeTextFile(dir / "big.keys", std::string(std::size_t{60'000'000}, 'a'));
  const RunResult run =
      sh("mkfifo pipe.keys && { cat big.keys >pipe.keys & } && ulimit -v 50000 && "
         "\"$K\" --headless --keys pipe.keys",
         dir.path());
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_TRUE(contains(run.err, "cannot read the key script 'pipe.keys': not enough memory"))
      << run.err;
}

// A script in a file is read as it is used: one larger than the memory the run may take is
// read through, then runs.
TEST(PlainMessages, AKeyScriptLargerThanTheMemoryIsReadAsItIsUsed) {
  TempDir dir;
  writeDataSet(dir.path());
  std::string script;
  for (int line = 1; line <= 6'000'000; ++line) script += "1 a # a comment\n";
  script += "6000001 b\n";
  writeTextFile(dir / "big.keys", script);  // 96 MB
  const RunResult run =
      sh("ulimit -v 50000; \"$K\" --headless --keys big.keys --stop-after 3", dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
}
#endif

// --- The config file ------------------------------------------------------------------------

// A window run without a display: it reads the config file and then ends, as there is no window.
std::string windowRun(const std::string& configHome) {
  return "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=\"" + configHome +
         "\" \"$K\" --stop-after 1";
}

TEST(ConfigFileOutside, AFifoOrTerminalInItsPlaceIsRefusedAtOnce) {
  TempDir dir;
  writeDataSet(dir.path());
  fs::create_directories(dir / "fifo/kestrum");
  ASSERT_EQ(::mkfifo((dir / "fifo/kestrum/kestrum.conf").c_str(), 0600), 0);
  fs::create_directories(dir / "tty/kestrum");
  fs::create_symlink("/dev/tty", dir / "tty/kestrum/kestrum.conf");
  for (const char* home : {"fifo", "tty"}) {
    SCOPED_TRACE(home);
    const RunResult run = sh(windowRun((dir / home).string()), dir.path(), 10);
    EXPECT_FALSE(run.timedOut);
    // Without a terminal of its own, /dev/tty cannot even be opened; either way, one message.
    EXPECT_TRUE(contains(run.err, "kestrum.conf': it is not a regular file; the defaults apply") ||
                contains(run.err, "kestrum.conf': No such device or address; the defaults apply"))
        << run.err;
  }
}

TEST(ConfigFileOutside, ManyBadLinesGiveTenMessagesInLineOrderAndACount) {
  TempDir dir;
  writeDataSet(dir.path());
  fs::create_directories(dir / "config/kestrum");
  std::string text;
  // Lines that are not "key = value" and unknown keys by turns: two checks, one order.
  for (int i = 0; i < 5000; ++i) text += i % 2 == 0 ? "nonsense\n" : "nokey = 1\n";
  writeTextFile(dir / "config/kestrum/kestrum.conf", text);
  const RunResult run = sh(windowRun((dir / "config").string()), dir.path());
  std::vector<int> lines;
  for (std::size_t at = run.err.find(".conf:"); at != std::string::npos;
       at = run.err.find(".conf:", at + 1)) {
    lines.push_back(std::stoi(run.err.substr(at + 6)));
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << run.err;
  EXPECT_TRUE(contains(run.err, "kestrum: ... and 4990 more\n")) << run.err;
  EXPECT_LT(run.err.size(), 2000u);
}

TEST(ConfigFileOutside, AnOverLongFileIsToldAsSuchNotCutMidLine) {
  TempDir dir;
  writeDataSet(dir.path());
  fs::create_directories(dir / "config/kestrum");
  writeTextFile(dir / "config/kestrum/kestrum.conf", std::string(1 << 20, '#') + "\nscale = 2\n");
  const RunResult run = sh(windowRun((dir / "config").string()), dir.path());
  EXPECT_TRUE(contains(run.err, "holds more than 1 MiB")) << run.err;
  EXPECT_FALSE(contains(run.err, ".conf:1:")) << "a line got the blame: " << run.err;
}

TEST(ConfigFileOutside, ItsNameFromTheEnvironmentIsPrintedEscaped) {
  TempDir dir;
  writeDataSet(dir.path());
  const fs::path home = dir / "a\x1b[7mINV\x1b[0m\nkestrum: fake";
  fs::create_directories(home / "kestrum");
  writeTextFile(home / "kestrum/kestrum.conf", "nonsense\n");
  const RunResult run = sh(windowRun(home.string()), dir.path());
  EXPECT_TRUE(contains(run.err, "\\x1B[7mINV")) << run.err;
  EXPECT_FALSE(contains(run.err, "\x1b")) << run.err;
  EXPECT_FALSE(contains(run.err, "\nkestrum: fake")) << run.err;
}

}  // namespace
}  // namespace kestrum::test_support
