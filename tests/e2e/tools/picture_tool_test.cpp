// kestrum-pic, run as a program: exact round trips, the palette formats, what info tells, and
// every refusal leaving no output behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "e2e/tools/png_fixtures.h"
#include "png/png_image.h"
#include "runtime/colour.h"
#include "runtime/standard_palette.h"
#include "support/data_set.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

// Has to stay above the refusals table, whose initialiser reads it: objects at namespace scope in
// one file are initialised in the order of their definitions.
const std::filesystem::path builtData = KESTRUM_BUILT_DATA;

// The first `count` bytes of a file.
Bytes firstBytes(const std::filesystem::path& path, std::size_t count) {
  // The count should not exceed the file's size, because resize would then pad with zeros instead
  // of failing.
  Bytes bytes = readFile(path);
  bytes.resize(count);
  return bytes;
}

// The tool runs with dir as its working directory, so bare file names in the arguments mean files
// in there.
RunResult pic(const std::vector<std::string>& arguments, const TempDir& dir) {
  return runChild(KESTRUM_PIC_BINARY, arguments, dir.path());
}

// Looks at the names in the top level only, not at contents. The set makes two listings
// comparable, since a directory is iterated in no particular order.
std::set<std::string> filesIn(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Every index 0 to 255 appears, in a pattern that shows any shift of rows or columns.
PixelMemory testPattern() {
  PixelMemory pixels{};
  for (int y = 0; y < screenHeight; ++y) {
    // A step right adds 7 and a step down adds 13, modulo 256: pixel (100,1) is 713 & 0xFF = 201.
    // As 7 is odd, any 256 neighbouring pixels of a row hold 256 different values.
    for (int x = 0; x < screenWidth; ++x) pixels[y * screenWidth + x] = (x * 7 + y * 13) & 0xFF;
  }
  return pixels;
}

// Each direction is checked against the pattern itself and not only against the other, so two
// errors that cancel each other out would still show.
TEST(PictureTool, PngToPictureToPngIsExact) {
  TempDir dir;
  const PixelMemory pattern = testPattern();
  // The PNG's own colours do not matter: the indices go into the picture as they are.
  std::vector<Rgb8> anyColours(256);
  // The reds run backwards, from 255 at index 0 to 0 at index 255. A conversion that matched
  // colours instead of copying indices would change the picture.
  for (int i = 0; i < 256; ++i) anyColours[i] = {static_cast<std::uint8_t>(255 - i), 0, 0};
  writeIndexedPng((dir / "in.png").string(),
                  {screenWidth, screenHeight, {pattern.begin(), pattern.end()}, anyColours});

  RunResult run = pic({"from-png", "in.png", "picture.dat"}, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(dir / "picture.dat"), wholeScreenPicture(pattern));

  run = pic({"to-png", "picture.dat", "out.png"}, dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const IndexedImage out = readDump(dir / "out.png");
  EXPECT_EQ(out.width, screenWidth);
  EXPECT_EQ(out.height, screenHeight);
  EXPECT_EQ(out.pixels, Bytes(pattern.begin(), pattern.end()));
  ASSERT_EQ(out.palette.size(), 256u);
  // The picture file carries no palette, so the output has the standard colours and not the reds
  // of in.png.
  EXPECT_EQ(out.palette, widened(standardPalette()));
}

// Four rounds: two pictures, each viewed in two palettes. The bytes that come back must be the
// same in both, since the palette only changes how the indices look.
TEST(PictureTool, PictureToPngToPictureGivesTheSameFileInEitherPalette) {
  TempDir dir;
  for (const std::string name : {"da1.dat", "da5.dat"}) {
    for (const bool withPalette : {false, true}) {
      SCOPED_TRACE(name + (withPalette ? " in da6.dat" : " in the standard palette"));
      std::vector<std::string> toPng{"to-png", (builtData / name).string(), "view.png"};
      if (withPalette) toPng.insert(toPng.end(), {"--palette", (builtData / "da6.dat").string()});
      ASSERT_EQ(pic(toPng, dir).exitCode, 0);
      // view.png and back.dat are written anew in each round, so both commands must succeed before
      // the comparison, or it would read the files of the round before.
      ASSERT_EQ(pic({"from-png", "view.png", "back.dat"}, dir).exitCode, 0);
      EXPECT_EQ(readFile(dir / "back.dat"), readFile(builtData / name));
    }
  }
}

TEST(PictureTool, ToPngShowsThePictureInTheGivenPaletteFile) {
  TempDir dir;
  // 256 entries of three bytes. The bytes not set below stay zero, which makes those entries
  // black.
  Bytes palette(768);
  palette[0] = 0, palette[1] = 0, palette[2] = 63;  // entry 0 pure red, as blue, green, red
  palette[3] = 63, palette[4] = 0, palette[5] = 0;  // entry 1 pure blue
  palette[6] = 10;                                  // entry 2: blue level 10 only
  writeFile(dir / "p.dat", palette);
  writeFile(dir / "pic.dat", wholeScreenPicture(testPattern()));
  ASSERT_EQ(pic({"to-png", "pic.dat", "out.png", "--palette", "p.dat"}, dir).exitCode, 0);
  const IndexedImage out = readDump(dir / "out.png");
  // The file's levels go from 0 to 63 and the PNG's from 0 to 255, so 63 has to come out as 255.
  // The order is turned round as well: byte 2 of an entry becomes the red that Rgb8 holds first.
  EXPECT_EQ(out.palette[0], (Rgb8{255, 0, 0}));
  EXPECT_EQ(out.palette[1], (Rgb8{0, 0, 255}));
  EXPECT_EQ(out.palette[2], (Rgb8{0, 0, widenLevel(10)}));
}

TEST(PictureTool, ToPngPlacesAPartialPictureWhereItsHeaderSays) {
  TempDir dir;
  // Row 2 only (offset 640, 320 bytes), as the game would load it onto a cleared screen.
  writeFile(dir / "row.dat", pictureFile(0xA000, 640, Bytes(320, 9)));
  ASSERT_EQ(pic({"to-png", "row.dat", "out.png"}, dir).exitCode, 0);
  const IndexedImage out = readDump(dir / "out.png");
  // At 320 bytes a row, offset 640 is the start of row 2. Rows 0, 1 and 3 must stay 0, which shows
  // that the bytes land neither too early nor too late.
  for (int y : {0, 1, 2, 3}) {
    EXPECT_EQ(out.pixels[y * screenWidth + 100], y == 2 ? 9 : 0) << "row " << y;
  }
}

TEST(PictureTool, ScaledPreviewRepeatsEachPixel) {
  TempDir dir;
  writeFile(dir / "pic.dat", wholeScreenPicture(testPattern()));
  ASSERT_EQ(pic({"to-png", "pic.dat", "big.png", "--scale", "3"}, dir).exitCode, 0);
  const IndexedImage big = readDump(dir / "big.png");
  ASSERT_EQ(big.width, 960);
  ASSERT_EQ(big.height, 600);
  const PixelMemory pattern = testPattern();
  // The samples lie on both sides of a block's edge and at the far corner: rows 0 to 2 come from
  // source row 0, row 3 from row 1 and row 599 from row 199. Columns 2, 3 and 959 likewise come
  // from 0, 1 and 319.
  for (int y : {0, 1, 2, 3, 599}) {
    for (int x : {0, 2, 3, 959}) {
      EXPECT_EQ(big.pixels[y * 960 + x], pattern[(y / 3) * screenWidth + x / 3]);
    }
  }
}

// Two ways out and back, through a text palette and through the palette of a PNG. Both must return
// all bytes of da6.dat, so widening a level to 8 bits and narrowing it again may lose nothing.
TEST(PictureTool, PaletteFormatsRoundTripTheGamesPalette) {
  TempDir dir;
  const std::string da6 = (builtData / "da6.dat").string();
  ASSERT_EQ(pic({"palette", "to-gpl", da6, "p.gpl"}, dir).exitCode, 0);
  ASSERT_EQ(pic({"palette", "from-gpl", "p.gpl", "from-gpl.dat"}, dir).exitCode, 0);
  EXPECT_EQ(readFile(dir / "from-gpl.dat"), readFile(da6));

  // The picture is only a carrier here: what is read back from v.png is its palette, not its
  // pixels.
  ASSERT_EQ(
      pic({"to-png", (builtData / "da4.dat").string(), "v.png", "--palette", da6}, dir).exitCode,
      0);
  ASSERT_EQ(pic({"palette", "from-png", "v.png", "from-png.dat"}, dir).exitCode, 0);
  EXPECT_EQ(readFile(dir / "from-png.dat"), readFile(da6));
}

TEST(PictureTool, TextPalettesAreReadWithCommentsAndMissingEntriesBlack) {
  TempDir dir;
  // The text mixes what the reader has to accept: header fields, a comment, an empty line, leading
  // spaces, a name after a tab or a space, and a colour without a name. Only three colours are
  // given, so the other 253 entries must come out black.
  writeTextFile(dir / "p.gpl",
                "GIMP Palette\nName: mine\nColumns: 4\n# a comment\n\n255 0 0\tred\n"
                "  0 255 0 green\n0 0 7\n");
  ASSERT_EQ(pic({"palette", "from-gpl", "p.gpl", "p.dat"}, dir).exitCode, 0);
  // Entry n starts at byte 3n with blue first, so the green of entry 1 is byte 3 + 1 = 4.
  Bytes expected(768, 0);
  expected[2] = 63;  // entry 0 red: blue, green, red
  expected[4] = 63;  // entry 1 green
  expected[6] = 1;   // 8-bit 7 is 6-bit 1: the two low bits are dropped
  EXPECT_EQ(readFile(dir / "p.dat"), expected);
}

// The tool only describes here: even a cut picture or a short palette is told about with exit code
// 0, where to-png refuses a truncated picture.
TEST(PictureTool, InfoTellsTheHeaderAndWhatKindOfFileItIs) {
  TempDir dir;
  // 1000 of the 64007 bytes are kept, so the report has to name 63007 missing ones.
  writeFile(dir / "cut.dat", firstBytes(builtData / "da1.dat", 1000));
  // 300 bytes make 100 whole entries, numbered 0 to 99, so the missing ones start at entry 100.
  writeFile(dir / "short.pal", Bytes(300, 1));
  struct Case {
    std::string file;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {(builtData / "da5.dat").string(),
       {"segment  0xA000", "offset   0\n", "length   64000 bytes", "file     64007 bytes",
        "whole-screen picture: yes"}},
      {"cut.dat", {"truncated", "63007 bytes before", "whole-screen picture: no"}},
      {(builtData / "da6.dat").string(), {"palette file of 768 bytes", "the standard colours"}},
      {"short.pal", {"palette file of 300 bytes", "from entry 100 on", "NOT the standard colours"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run = pic({"info", c.file}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& words : c.says)
      EXPECT_NE(run.out.find(words), std::string::npos) << words << "\n" << run.out;
  }
}

// One row of the table below: how to set up the directory, the command to run there, and a part of
// the reason expected on standard error.
struct Refusal {
  const char* what;
  std::function<void(const TempDir&)> makeInput;  // writes "in.*"
  std::vector<std::string> command;               // writes "out.dat" or "out.png"
  const char* says;
};

// Shortens a file in place. The argument is read completely before writeFile starts, so reading
// and writing the same path do not clash.
void cutFile(const std::filesystem::path& path, std::size_t size) {
  writeFile(path, firstBytes(path, size));
}

// Each input should be wrong in one way only, or another refusal may come first and the expected
// words will not be found. That is why the PNGs of the wrong kind still have the right size of
// 320x200.
const Refusal refusals[] = {
    {"not a PNG",
     [](const TempDir& d) { writeTextFile(d / "in.png", "just some text\n"); },
     {"from-png", "in.png", "out.dat"},
     "is not a PNG file"},
    {"an RGB PNG",
     [](const TempDir& d) { writeFixturePng(d / "in.png", PngKind::rgb, 320, 200); },
     {"from-png", "in.png", "out.dat"},
     "is a RGB PNG, not an indexed one"},
    {"a greyscale PNG",
     [](const TempDir& d) { writeFixturePng(d / "in.png", PngKind::greyscale, 320, 200); },
     {"from-png", "in.png", "out.dat"},
     "is a greyscale PNG"},
    {"a 4-bit indexed PNG",
     [](const TempDir& d) { writeFixturePng(d / "in.png", PngKind::indexed4Bit, 320, 200); },
     {"from-png", "in.png", "out.dat"},
     "is a 4-bit indexed PNG"},
    {"the wrong size",
     [](const TempDir& d) { writeFixturePng(d / "in.png", PngKind::indexed8Bit, 320, 199); },
     {"from-png", "in.png", "out.dat"},
     "is 320x199 pixels"},
    {"a truncated PNG",
     [](const TempDir& d) {
       // The whole PNG has to be written first, since the cut is worked out from its size. Half of
       // it still begins with the PNG signature, so the tool must get past the check for a PNG and
       // fail on the missing rest.
       writeFixturePng(d / "in.png", PngKind::indexed8Bit, 320, 200);
       cutFile(d / "in.png", std::filesystem::file_size(d / "in.png") / 2);
     },
     {"from-png", "in.png", "out.dat"},
     "is not a readable PNG"},
    {"a missing PNG",
     [](const TempDir&) {},
     {"from-png", "in.png", "out.dat"},
     "cannot read 'in.png': "},  // then the system's reason, in its own words
    {"a truncated picture",
     [](const TempDir& d) { writeFile(d / "in.dat", firstBytes(builtData / "da2.dat", 64006)); },
     {"to-png", "in.dat", "out.png"},
     "is truncated"},
    {"a picture shorter than its header",
     [](const TempDir& d) {
       // Three bytes, where the header alone takes seven.
       writeFile(d / "in.dat", Bytes{0xFD, 0x00, 0xA0});
     },
     {"to-png", "in.dat", "out.png"},
     "shorter than the 7-byte header"},
    {"a missing picture",
     [](const TempDir&) {},
     {"to-png", "in.dat", "out.png"},
     "cannot read 'in.dat'"},
    {"a palette level above 63",
     [](const TempDir& d) {
       Bytes palette(768, 10);
       // Byte 3 * 20 + 1 = 61 is the green level of entry 20. 64 is the first value out of range,
       // and all the other bytes hold the valid level 10.
       palette[3 * 20 + 1] = 64;
       writeFile(d / "in.pal", palette);
       // The picture itself is valid, so the palette is the only thing left to refuse.
       writeFile(d / "in.dat", wholeScreenPicture(PixelMemory{}));
     },
     {"to-png", "in.dat", "out.png", "--palette", "in.pal"},
     "byte 61 (entry 20) is 64"},
    {"a palette level above 63, to a text palette",
     [](const TempDir& d) { writeFile(d / "in.pal", Bytes(768, 200)); },
     {"palette", "to-gpl", "in.pal", "out.gpl"},
     "levels go from 0 to 63"},
    {"a text palette level that does not fit",
     [](const TempDir& d) { writeTextFile(d / "in.gpl", "GIMP Palette\n0 0 0\n12 300 4\n"); },
     {"palette", "from-gpl", "in.gpl", "out.dat"},
     "line 3: the level '300' does not fit"},
    {"a text palette that is not one",
     [](const TempDir& d) { writeTextFile(d / "in.gpl", "0 0 0\n"); },
     {"palette", "from-gpl", "in.gpl", "out.dat"},
     "must start with 'GIMP Palette'"},
    {"a text palette with a broken line",
     [](const TempDir& d) { writeTextFile(d / "in.gpl", "GIMP Palette\n1 2\n"); },
     {"palette", "from-gpl", "in.gpl", "out.dat"},
     "line 2: expected three levels"},
    {"too many colours",
     [](const TempDir& d) {
       std::string text = "GIMP Palette\n";
       // 257 is one colour more than a palette holds.
       for (int i = 0; i < 257; ++i) text += "1 2 3\n";
       writeTextFile(d / "in.gpl", text);
     },
     {"palette", "from-gpl", "in.gpl", "out.dat"},
     "more than 256 colours"},
    {"a clip of a key script that is not there",
     [](const TempDir&) {},
     {"clip", "keys", "out.gif", "--data", builtData.string()},
     "cannot read key script"},
    {"a clip over its own key script",
     [](const TempDir& d) { writeTextFile(d / "keys", "10 n\n"); },
     {"clip", "keys", "keys", "--data", builtData.string()},
     "it is also a file that this run reads"},
    {"a clip of a data directory that is not there",
     [](const TempDir& d) { writeTextFile(d / "keys", "10 n\n"); },
     {"clip", "keys", "out.gif", "--data", "nowhere"},
     "cannot use data directory"},
    {"a palette from an RGB PNG",
     [](const TempDir& d) { writeFixturePng(d / "in.png", PngKind::rgb, 8, 8); },
     {"palette", "from-png", "in.png", "out.dat"},
     "has no palette"},
};

// Every row gets a directory of its own, so nothing left by one refusal can hide or cause another.
// Exit code 1 stands for input that cannot be used; mistakes on the command line give 2.
TEST(PictureTool, RefusesBadInputWithAReasonAndWritesNothing) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    TempDir dir;
    refusal.makeInput(dir);
    // Listed after the input is made and before the tool runs, so any difference later is the
    // tool's doing.
    const std::set<std::string> before = filesIn(dir);
    const RunResult run = pic(refusal.command, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(refusal.says), std::string::npos) << run.err;
    // rfind with position 0 can match only at the very start, so this checks how the message
    // begins.
    EXPECT_EQ(run.err.rfind("kestrum-pic: ", 0), 0u) << run.err;
    EXPECT_EQ(filesIn(dir), before) << "an output or temporary file was left behind";
  }
}

// The tool's clip is the game's own headless run, so its file is the one kestrum makes of the
// same script, byte for byte; without --data the data set is the current directory's.
TEST(PictureTool, ClipIsTheGamesClipOfTheSameKeys) {
  TempDir dir;
  writeTextFile(dir / "keys", "5 8\n9 8\n14 2\n300 n\n");
  // The game runs in the same directory as the tool below, so both read the one file named keys.
  const RunResult game = runKestrum(
      {"--headless", "--data", builtData.string(), "--keys", "keys", "--clip", "game.gif"},
      dir.path());
  ASSERT_EQ(game.exitCode, 0) << game.err;
  const RunResult withData = pic({"clip", "keys", "pic.gif", "--data", builtData.string()}, dir);
  ASSERT_EQ(withData.exitCode, 0) << withData.err;
  EXPECT_EQ(readFile(dir / "pic.gif"), readFile(dir / "game.gif"));

  TempDir data;
  // The whole data set is copied, because the next run gets no --data and has to work from its
  // current directory alone.
  for (const char* name : {"da1.dat", "da2.dat", "da3.dat", "da4.dat", "da5.dat", "da6.dat"}) {
    std::filesystem::copy_file(builtData / name, data / name);
  }
  // The script has to be the same text as above, since the clip made here is compared with the
  // same game.gif.
  writeTextFile(data / "keys", "5 8\n9 8\n14 2\n300 n\n");
  const RunResult here = pic({"clip", "keys", "here.gif"}, data);
  ASSERT_EQ(here.exitCode, 0) << here.err;
  EXPECT_EQ(readFile(data / "here.gif"), readFile(dir / "game.gif"));
  // The two clips being equal does not show that they are GIFs; the six signature bytes do.
  EXPECT_EQ(firstBytes(data / "here.gif", 6), Bytes({'G', 'I', 'F', '8', '9', 'a'}));
}

// A script that stops before the game ends: the tool says so in its own name, with no word of
// the game's --stop-after, which the tool does not take, and the clip is still made.
TEST(PictureTool, ClipOfAScriptThatRunsOutSpeaksForTheTool) {
  TempDir dir;
  writeTextFile(dir / "keys", "5 8\n");
  const RunResult run = pic({"clip", "keys", "out.gif", "--data", builtData.string()}, dir);
  // Running out of keys is no failure: the exit code is 0, and the words on standard error are
  // only a notice.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.rfind("kestrum-pic: the key script was used up", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("the clip ends with the screen it waited at"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("--stop-after"), std::string::npos) << run.err;
  EXPECT_EQ(firstBytes(dir / "out.gif", 6), Bytes({'G', 'I', 'F', '8', '9', 'a'}));
}

TEST(PictureTool, ARefusalLeavesAnOlderOutputFileAsItWas) {
  TempDir dir;
  // An RGB image of the right size is refused for its kind, which leads to the refusal while
  // out.dat already exists.
  writeFixturePng(dir / "in.png", PngKind::rgb, 320, 200);
  writeTextFile(dir / "out.dat", "the old picture");
  EXPECT_EQ(pic({"from-png", "in.png", "out.dat"}, dir).exitCode, 1);
  EXPECT_EQ(readFile(dir / "out.dat"),
            Bytes({'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
}

// Here the input is good and only the last step, putting the output in place, can fail. The
// message has to name the output as the user gave it, not a temporary file.
TEST(PictureTool, AnUnwritableOutputIsReportedAndLeavesNoTemporaryFile) {
  const std::vector<std::vector<std::string>> commands{{"to-png", "pic.dat", "out"},
                                                       {"from-png", "pic.png", "out"},
                                                       {"palette", "from-png", "pic.png", "out"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    TempDir dir;
    writeFile(dir / "pic.dat", wholeScreenPicture(testPattern()));
    // Both inputs are made in every round although a command reads only one of them, so that the
    // same list of files is expected for all three.
    writeFixturePng(dir / "pic.png", PngKind::indexed8Bit, 320, 200);
    std::filesystem::create_directory(dir / "out");  // a directory cannot be renamed over
    const RunResult run = pic(command, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("'out'"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"pic.dat", "pic.png", "out"}));
  }
}

// One wrong command line, with the words to expect and the help command that fits it, down to the
// subcommand where there is one.
struct Mistake {
  std::vector<std::string> arguments;
  std::string message;  // part of what is said
  std::string help;     // the help that the hint points at
};

TEST(PictureTool, CommandLineMistakesExitWithTwoAndPointAtTheCommandsHelp) {
  // One empty directory serves all the cases. None of the files named below exists, so exit code 2
  // instead of 1 also shows that the command line is judged before any file is opened.
  TempDir dir;
  const Mistake mistakes[] = {
      {{}, "no command given", "kestrum-pic --help"},
      {{"paint"}, "unknown command 'paint'", "kestrum-pic --help"},
      {{"palette", "paint"}, "unknown command 'palette paint'", "kestrum-pic palette --help"},
      {{"from-png", "only-one.png"},
       "from-png wants 2 file names, got 1",
       "kestrum-pic from-png --help"},
      {{"palette", "to-gpl", "a", "b", "c"},
       "palette to-gpl wants 2 file names, got 3",
       "kestrum-pic palette to-gpl --help"},
      {{"to-png", "a.dat", "b.png", "--scale", "9"},
       "--scale wants a whole number from 1 to 8",
       "kestrum-pic to-png --help"},
      {{"to-png", "a.dat", "b.png", "--palette"},
       "--palette wants a value",
       "kestrum-pic to-png --help"},
      {{"info", "a", "--verbose"}, "info has no option '--verbose'", "kestrum-pic info --help"},
      {{"from-png", "a.png", "b.dat", "--palette", "x"},
       "from-png has no option '--palette'",
       "kestrum-pic from-png --help"},
  };
  for (const auto& mistake : mistakes) {
    // The argument list itself labels a failure, as the cases have no names.
    SCOPED_TRACE(::testing::PrintToString(mistake.arguments));
    const RunResult run = pic(mistake.arguments, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(mistake.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Try '" + mistake.help + "'"), std::string::npos) << run.err;
    // Complaints belong on standard error, so a script that reads the tool's output gets nothing.
    EXPECT_EQ(run.out, "");
  }
}

// The same list is expected in two places: on standard error with exit code 2 when the command is
// incomplete, and on standard output with 0 when help was asked for.
TEST(PictureTool, PaletteAloneListsItsCommands) {
  TempDir dir;
  const RunResult alone = pic({"palette"}, dir);
  EXPECT_EQ(alone.exitCode, 2);
  const RunResult help = pic({"palette", "--help"}, dir);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* command : {"palette to-gpl da6.dat OUT.gpl", "palette from-gpl IN.gpl OUT.dat",
                              "palette from-png IN.png OUT.dat"}) {
    EXPECT_NE(alone.err.find(command), std::string::npos) << alone.err;
    EXPECT_NE(help.out.find(command), std::string::npos) << help.out;
  }
  // The help of the palette group must not bring in commands from outside it.
  EXPECT_EQ(help.out.find("to-png PICTURE.dat"), std::string::npos) << help.out;
}

TEST(PictureTool, HelpForTheToolAndForEachCommand) {
  TempDir dir;
  const RunResult help = pic({"--help"}, dir);
  EXPECT_EQ(help.exitCode, 0);
  // The second row lacks a file name, which would otherwise be a mistake: --help has to win over
  // the count of names.
  const std::pair<std::vector<std::string>, std::string> commands[] = {
      {{"to-png", "--help"}, "Usage: kestrum-pic to-png PICTURE.dat OUT.png"},
      {{"to-png", "a.dat", "--help"}, "Usage: kestrum-pic to-png PICTURE.dat OUT.png"},
      {{"from-png", "--help"}, "Usage: kestrum-pic from-png IN.png OUT.dat"},
      {{"palette", "from-gpl", "--help"}, "Usage: kestrum-pic palette from-gpl IN.gpl OUT.dat"},
      {{"info", "--help"}, "Usage: kestrum-pic info FILE"},
      {{"clip", "--help"}, "Usage: kestrum-pic clip KEYS OUT.gif [--data DIR]"},
  };
  for (const auto& [arguments, usage] : commands) {
    SCOPED_TRACE(usage);
    const RunResult run = pic(arguments, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
    // Each command's own use is also in the tool's help.
    EXPECT_NE(help.out.find(usage.substr(std::string("Usage: kestrum-pic ").size())),
              std::string::npos);
  }
  // The list holds copies of both results and lives until the loop ends, so the temporary from pic
  // can be used here.
  for (const RunResult& run : {help, pic({"palette", "--help"}, dir)}) {
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      // The limit keeps each line within a terminal of 80 columns. size() counts bytes, so a
      // character outside ASCII would count more than once.
      EXPECT_LE(line.size(), 79u) << line;
    }
  }
}

TEST(PictureTool, VersionSaysTheCopyrightAndTheLicence) {
  TempDir dir;
  const RunResult run = pic({"--version"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("kestrum-pic ", 0), 0u) << run.out;
  // The newline in front demands that the words start a line of their own, after the one with the
  // version.
  EXPECT_NE(run.out.find("\nCopyright (C) "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nLicense MIT"), std::string::npos) << run.out;
}

TEST(PictureTool, FileNamesAfterTwoDashesMayStartWithADash) {
  TempDir dir;
  writeFile(dir / "-picture.dat", wholeScreenPicture(testPattern()));
  const RunResult run = pic({"to-png", "--", "-picture.dat", "-out.png"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const PixelMemory pattern = testPattern();
  EXPECT_EQ(readDump(dir / "-out.png").pixels, Bytes(pattern.begin(), pattern.end()));
  // The same names without the two dashes are taken for options, which is a command line mistake.
  // The picture does exist, so a missing file cannot be the cause.
  EXPECT_EQ(pic({"to-png", "-picture.dat", "-out.png"}, dir).exitCode, 2);
}

}  // namespace
}  // namespace kestrum::test_support
