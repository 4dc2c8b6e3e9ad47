// The real binary run headless: the error report, screen dumps, the poll limit, recordings,
// and a command line that is refused before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "runtime/standard_palette.h"
#include "support/data_set.h"
#include "support/file_bytes.h"
#include "support/png_chunks.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::Bytes;
using test_support::patternDataSet;
using test_support::patternPicture;
using test_support::readDump;
using test_support::readFile;
using test_support::runKestrum;
using test_support::RunResult;
using test_support::TempDir;
using test_support::wholeScreenPicture;
using test_support::widened;
using test_support::writeDataFiles;
using test_support::writeFile;
using test_support::writeTextFile;

// Five pictures and a palette file of every level from 0 to 63.
void writeDataSet(const std::filesystem::path& dir) {
  writeDataFiles(dir, patternDataSet());
}

// A dump is an 8-bit indexed 320 x 200 PNG with all 256 palette entries.
void expectScreenFile(const std::filesystem::path& path) {
  // A fatal assertion in a helper leaves only the helper. The calling test carries on, so a later
  // read of the same dump still runs after a failure here.
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  const auto chunks = test_support::pngChunks(readFile(path));
  ASSERT_TRUE(chunks.count("IHDR")) << path << " is not a PNG";
  const auto header = test_support::headerFields(chunks.at("IHDR"));
  EXPECT_EQ(header.width, 320u);
  EXPECT_EQ(header.height, 200u);
  EXPECT_EQ(header.bitDepth, 8);
  // Colour type 3 is PNG's indexed form, where each pixel is a number into PLTE.
  EXPECT_EQ(header.colourType, 3);
  ASSERT_TRUE(chunks.count("PLTE"));
  // 256 entries of three bytes each, red, green and blue, make 768.
  EXPECT_EQ(chunks.at("PLTE").size(), 768u);
}

// The message goes into the pattern unescaped, so it must hold no regex metacharacters. Callers
// use regex_match, which must cover the whole output: a second report or any stray text around
// this one fails the test.
std::regex reportOf(const std::string& message) {
  return std::regex("\r\n" + message +
                    " in module KESTRUM  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
}

// Each test gets its own temporary directory, and the program is started in it, so plain names
// such as "end.png" in the arguments are found again as dir / "end.png". The data directory is not
// made here; each test fills data() itself before calling run.
class HeadlessRun : public ::testing::Test {
 protected:
  RunResult run(std::vector<std::string> arguments) {
    // The common options go in front, so run({}) is a plain headless run on "data" and a test's
    // own options follow in the order given.
    arguments.insert(arguments.begin(), {"--headless", "--data", "data"});
    return runKestrum(arguments, dir.path());
  }
  TempDir dir;
  std::filesystem::path data() const { return dir / "data"; }
};

TEST_F(HeadlessRun, MissingSpriteSheetIsReportedOnStandardOutputAndExitsZero) {
  // The directory has to exist, even empty: a --data directory that is missing is refused as a bad
  // option with exit status 2, and the run would never get as far as loading the sprite sheet.
  std::filesystem::create_directory(data());
  const RunResult result = run({"--dump-end", "end.png"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(std::regex_match(result.out, reportOf("File not found"))) << result.out;
  EXPECT_EQ(result.err, "");

  // The end dump shows the graphics screen as the failure left it: black, standard palette.
  expectScreenFile(dir / "end.png");
  const IndexedImage end = readDump(dir / "end.png");
  // The fatal form stops at the first wrong pixel instead of printing up to 64000 failures.
  for (std::uint8_t p : end.pixels) ASSERT_EQ(p, 0);
  EXPECT_TRUE(end.palette == widened(standardPalette()));
}

TEST_F(HeadlessRun, SpriteSheetCutShortLeavesWhatItHeldOnTheScreen) {
  const PixelMemory pixels = patternPicture(5);
  // The last pixel of the pattern must not be 0, or the final check could not tell a pixel that
  // was never loaded from one that was.
  ASSERT_NE(pixels[63999], 0);
  Bytes file = wholeScreenPicture(pixels);
  // The cut leaves 7 bytes ahead of the pixels and 63999 of the 64000 pixels: 7 + 63999 = 64006.
  // Just the last pixel is lost.
  file.resize(64006);
  std::filesystem::create_directory(data());
  writeFile(data() / "da5.dat", file);

  const RunResult result = run({"--dump-end", "end.png"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(std::regex_match(result.out, reportOf("Bad file mode"))) << result.out;
  const IndexedImage end = readDump(dir / "end.png");
  ASSERT_EQ(end.pixels.size(), static_cast<std::size_t>(pixelCount));
  // The size is asserted first because this form of std::equal takes its length from the dump
  // alone. It compares 63999 pixels and leaves the last one to the next line.
  EXPECT_TRUE(std::equal(end.pixels.begin(), end.pixels.end() - 1, pixels.begin()));
  EXPECT_EQ(end.pixels.back(), 0);
}

TEST_F(HeadlessRun, LocationIsThatOfTheFailingCallAndTheSameEveryRun) {
  std::filesystem::create_directory(data());
  const std::string missing1 = run({}).out;
  const std::string missing2 = run({}).out;
  EXPECT_EQ(missing1, missing2);
  // Three bytes are enough for the file to be found but too few to load, which changes the message
  // while the failing call stays the same.
  writeFile(data() / "da5.dat", {0xFD, 0, 0xA0});
  const std::string shortFile = run({}).out;
  ASSERT_TRUE(std::regex_match(shortFile, reportOf("Bad file mode"))) << shortFile;
  // Both failures come from the same load: the same address ends both lines.
  ASSERT_GE(missing1.size(), 11u);
  // The last 11 characters are the address and the line end: 4 + 1 + 4 for XXXX:XXXX and 2 for
  // \r\n. The regex has already proved shortFile long enough; missing1 needs its own size check,
  // since a shorter string would make the subtraction wrap and substr throw.
  EXPECT_EQ(missing1.substr(missing1.size() - 11), shortFile.substr(shortFile.size() - 11));
}

TEST_F(HeadlessRun, DumpsAtPollsAreIndexedScreensInTheScreensPalette) {
  writeDataSet(data());
  // Two dumps share poll 1, so both files must be written and hold the same pixels. The dump at
  // poll 3 is still made although the limit is also 3, because the run ends before the poll after
  // it.
  const RunResult result = run({"--dump-at", "1:a.png", "--dump-at", "1:b.png", "--dump-at",
                                "3:c.png", "--stop-after", "3"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  for (const char* name : {"a.png", "b.png", "c.png"}) expectScreenFile(dir / name);
  const IndexedImage a = readDump(dir / "a.png");
  const IndexedImage b = readDump(dir / "b.png");
  EXPECT_TRUE(a.pixels == b.pixels);
  // The first game runs in the standard palette, widened to 8 bits.
  EXPECT_TRUE(a.palette == widened(standardPalette()));
  // The expected side above goes through widened() too, so these fixed colours check the widening
  // itself. A 6-bit level of 63 becomes 255, 42 becomes 170 (42 x 255 / 63) and 21 becomes 85.
  EXPECT_EQ(a.palette[15], (Rgb8{255, 255, 255}));
  EXPECT_EQ(a.palette[1], (Rgb8{0, 0, 170}));
  EXPECT_EQ(a.palette[8], (Rgb8{85, 85, 85}));
}

TEST_F(HeadlessRun, StopAfterEndsBeforeTheNextPollWithExitZero) {
  writeDataSet(data());
  // A limit of 0 serves no poll at all, yet the end dump is still written.
  const RunResult stopAtStart = run({"--stop-after", "0", "--dump-end", "end0.png"});
  EXPECT_EQ(stopAtStart.exitCode, 0);
  EXPECT_EQ(stopAtStart.out, "");
  const RunResult firstPoll = run({"--stop-after", "1", "--dump-at", "1:poll1.png"});
  EXPECT_EQ(firstPoll.exitCode, 0);
  // Stopping before poll 1 leaves the screen exactly as poll 1 would have seen it.
  EXPECT_TRUE(readDump(dir / "end0.png").pixels == readDump(dir / "poll1.png").pixels);

  // A dump asked for beyond the limit is no error: poll 10 is never reached, its file is not made
  // and the exit status stays 0.
  const RunResult stopped =
      run({"--stop-after", "3", "--dump-at", "3:poll3.png", "--dump-at", "10:poll10.png"});
  EXPECT_EQ(stopped.exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "poll3.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "poll10.png"));
}

TEST_F(HeadlessRun, RecordingReplaysToTheSameScreens) {
  writeDataSet(data());
  // Polls 2 and 30 each get two keys, so the second key of each pair waits for poll 3 or 31. The
  // limit of 40 used below leaves room for all of them.
  writeTextFile(dir / "keys.txt",
                "# two keys for one poll come out at two polls\n"
                "2 8\n2 2\n"
                "5 ctrl-break\n5 up\n"
                "9 8\n"
                "30 2\n30 ctrl-c\n");
  // Option and value start alternate. The end dump has no poll number, so its value start is
  // empty.
  const std::vector<std::string> dumps{
      "--dump-at", "4:", "--dump-at", "10:", "--dump-at", "31:", "--dump-end", ""};
  // Completes each value with a file name made from the prefix and the index: "4:" with prefix
  // "first" at i = 0 gives --dump-at 4:first0.png, and the end dump becomes first6.png. The
  // comparison loop below rebuilds the names from the same indexes.
  auto withDumps = [&](std::vector<std::string> arguments, const std::string& prefix) {
    for (std::size_t i = 0; i < dumps.size(); i += 2) {
      arguments.push_back(dumps[i]);
      arguments.push_back(dumps[i + 1] + prefix + std::to_string(i) + ".png");
    }
    return arguments;
  };
  const RunResult first =
      run(withDumps({"--keys", "keys.txt", "--record", "rec.txt", "--stop-after", "40"}, "first"));
  ASSERT_EQ(first.exitCode, 0) << first.err;

  const auto recorded = readFile(dir / "rec.txt");
  const std::string text(recorded.begin(), recorded.end());
  // Each key is written at the poll that took it; Ctrl-Break is no key and is not written.
  EXPECT_NE(text.find("2 8\n3 2\n5 up\n9 8\n30 2\n31 ctrl-c\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("break"), std::string::npos) << text;

  // The recording has one key per poll, so nothing is put off this time and the second recording
  // must equal the first byte for byte. Ctrl-Break is absent from it, so equal screens also show
  // that it left no trace at the dumped polls.
  const RunResult second =
      run(withDumps({"--keys", "rec.txt", "--record", "rec2.txt", "--stop-after", "40"}, "second"));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(readFile(dir / "rec2.txt"), recorded);
  for (std::size_t i = 0; i < dumps.size(); i += 2) {
    const std::string suffix = std::to_string(i) + ".png";
    EXPECT_TRUE(readDump(dir / ("first" + suffix)).pixels ==
                readDump(dir / ("second" + suffix)).pixels)
        << dumps[i] << " " << suffix;
  }
}

TEST_F(HeadlessRun, OutputPathsAreTakenFromTheStartingDirectory) {
  writeDataSet(data());
  const RunResult result = run({"--stop-after", "0", "--dump-end", "end.png"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "end.png"));
  EXPECT_FALSE(std::filesystem::exists(data() / "end.png"));
}

TEST(CommandLineOfTheBinary, HelpListsEveryOptionAndExitsZero) {
  TempDir dir;
  const RunResult result = runKestrum({"--help"}, dir.path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  for (const char* option :
       {"--data", "--headless", "--keys", "--record", "--dump-at", "--dump-end", "--stop-after",
        "--scale", "--fps", "--no-aspect", "--fullscreen", "--stats", "--help", "--version"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

TEST(CommandLineOfTheBinary, VersionExitsZero) {
  TempDir dir;
  const RunResult result = runKestrum({"--version"}, dir.path());
  EXPECT_EQ(result.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(result.out.rfind("kestrum ", 0), 0u) << result.out;
  EXPECT_NE(result.out.find("\nCopyright (C) "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nLicense MIT"), std::string::npos) << result.out;
}

TEST(CommandLineOfTheBinary, ADumpIntoAMissingDirectoryIsRefusedBeforeTheGameStarts) {
  TempDir dir;
  writeDataSet(dir / "data");
  // The first dump is valid and due at poll 1, the faulty one far later. If paths were checked
  // only when a dump is due, first.png would already exist.
  const RunResult result = runKestrum({"--headless", "--data", "data", "--dump-at", "1:first.png",
                                       "--dump-at", "5000:missing/late.png"},
                                      dir.path());
  // An output that cannot be written gives 1; the unusable options in the test below give 2.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("missing/late.png"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "first.png"));  // no poll was served
}

// The first argument also labels the case in failure output and decides whether --data is added,
// so arguments must not be empty.
struct Refused {
  std::vector<std::string> arguments;
  std::string inMessage;
};

TEST(CommandLineOfTheBinary, BadOptionsExitTwoWithAMessageAndRunNothing) {
  TempDir dir;
  writeDataSet(dir / "data");
  writeTextFile(dir / "bad.txt", "1 8\n2 nokey\n");
  const Refused cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--keys"}, "--keys"},
      {{"--scale", "0"}, "--scale"},
      {{"--fps", "0"}, "--fps"},
      {{"--fps", "100000"}, "--fps"},
      {{"--stop-after", "-1"}, "--stop-after"},
      {{"--dump-at", "x.png"}, "--dump-at"},
      {{"--keys", "bad.txt"}, "line 2"},
      {{"--keys", "missing.txt"}, "missing.txt"},
      {{"--data", "nowhere"}, "nowhere"},
  };
  for (const auto& c : cases) {
    // Bounded, so that a command line accepted by mistake ends the run quickly.
    std::vector<std::string> arguments{"--headless",  "--stop-after", "5",      "--dump-at",
                                       "1:first.png", "--dump-end",   "end.png"};
    // The --data case brings its own directory; the others need the good one so that their own
    // fault is the only one.
    if (c.arguments.front() != "--data") arguments.insert(arguments.end(), {"--data", "data"});
    // The case goes last so that a bare "--keys" really ends the command line and cannot take a
    // following option as its value.
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const RunResult result = runKestrum(arguments, dir.path());
    const std::string shown = c.arguments.front();
    EXPECT_EQ(result.exitCode, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_EQ(result.err.rfind("kestrum: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.inMessage), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "first.png")) << shown;
    EXPECT_FALSE(std::filesystem::exists(dir / "end.png")) << shown;
  }
}

}  // namespace
}  // namespace kestrum
