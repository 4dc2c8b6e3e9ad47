// The game-over presentation through the real binary: the pictures, the palette file, the order.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/game/game_data.h"
#include "runtime/standard_palette.h"

namespace kestrum::test_support {
namespace {

// With no keys the missile hits in frame 59, which takes no poll, so poll 58 is the last of play
// and a key scripted at 59 answers the replay prompt.
constexpr std::uint64_t promptPoll = 59;  // of a game with no keys

// The whole of standard output for a run that ended with this run-time error.
::testing::AssertionResult reportsError(const RunResult& result, const std::string& message) {
  // The message goes into the pattern unescaped, so it must not contain regex metacharacters. The
  // address is left open, since it differs from one failing call to another.
  const std::regex line("\r\n" + message +
                        " in module KESTRUM  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  // regex_match must consume the entire output, so a stray character before or after the report
  // fails the check.
  if (std::regex_match(result.out, line)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "standard output is '" << result.out << "'";
}

// The searched text is 12 characters long and the address after it has the form XXXX:XXXX, hence
// the 9. Output without a report gives an empty string.
std::string reportedAddress(const RunResult& result) {
  const auto at = result.out.find(" at address ");
  return at == std::string::npos ? "" : result.out.substr(at + 12, 9);
}

// `shownLast` is what pixel memory still holds when the load of picture `number` fails, and
// `paletteLoaded` tells whether the palette file had been read by then.
struct MissingPicture {
  int number;
  PixelMemory shownLast;
  bool paletteLoaded;
};

class PictureOrder : public ::testing::TestWithParam<MissingPicture> {};

TEST_P(PictureOrder, AMissingPictureEndsTheRunWithTheEarlierOneShown) {
  const MissingPicture& c = GetParam();
  DataSet data;
  data.drop("da" + std::to_string(c.number) + ".dat");
  // The dump at poll 58 shows that play ran to its end despite the missing picture, so the failure
  // belongs to the game over and not to start-up.
  const GameRun run = runGame(data, {{promptPoll, "n"}}, {58, promptPoll});
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_TRUE(reportsError(run.result, "File not found"));
  EXPECT_TRUE(run.dumps.count(58));
  EXPECT_FALSE(run.dumps.count(promptPoll)) << "the prompt was reached";
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, c.shownLast));
  EXPECT_TRUE(
      samePalette(*run.end, c.paletteLoaded ? paletteOfFile(paletteBytes()) : standardPalette()));
}

// Without da1 the screen is blank, not the last frame of play, so it is cleared before the first
// load. The palette is read between the third and fourth pictures: a missing da3 leaves the
// standard palette, a missing da4 finds the file's.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureOrder,
                         ::testing::Values(MissingPicture{1, PixelMemory{}, false},
                                           MissingPicture{2, picturePixels(1), false},
                                           MissingPicture{3, picturePixels(2), false},
                                           MissingPicture{4, picturePixels(3), true}),
                         [](const auto& info) { return "da" + std::to_string(info.param.number); });

TEST(GameOverReport, EachFailingLoadIsReportedAtItsOwnCall) {
  std::set<std::string> addresses;
  for (int number = 1; number <= 5; ++number) {
    DataSet data;
    data.drop("da" + std::to_string(number) + ".dat");
    // The game-over loads come before poll 59, so the stop at 100 ends the run only if no error
    // has ended it first.
    const GameRun run = runGame(data, {}, {}, 100);
    EXPECT_TRUE(reportsError(run.result, "File not found")) << number;
    addresses.insert(reportedAddress(run.result));
  }
  // Two loads reported at the same address would collapse into one set entry and leave fewer than
  // five.
  EXPECT_EQ(addresses.size(), 5u);
}

struct PaletteCase {
  std::string name;
  std::optional<Bytes> file;  // nullopt: no palette file
  Palette expected;
};

Palette withFirstEntry(Rgb6 entry) {
  Palette palette{};
  palette[0] = entry;
  return palette;
}

class PaletteFile : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteFile, IsReadAsBlueGreenRedAndNeverChanged) {
  const PaletteCase& c = GetParam();
  DataSet data;
  const auto path = data / "da6.dat";
  // The file is dated two days back so that even a rewrite with identical bytes would show as a
  // newer time.
  auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  if (c.file) {
    data.put("da6.dat", *c.file);
    std::filesystem::last_write_time(path, long_ago);
    long_ago = std::filesystem::last_write_time(path);  // as the file system keeps it
  } else {
    data.drop("da6.dat");
  }
  const GameRun run = runGame(data, {{promptPoll, "n"}}, {promptPoll});
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.out, "");
  ASSERT_TRUE(run.dumps.count(promptPoll));
  EXPECT_TRUE(sameScreen(run.dumps.at(promptPoll), promptScreen()));
  EXPECT_TRUE(samePalette(run.dumps.at(promptPoll), c.expected));
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(samePalette(*run.end, c.expected));
  // This holds for the missing file too: the run has to create it, and the next check wants it
  // empty.
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(readFile(path), c.file.value_or(Bytes{}));
  if (c.file) {
    EXPECT_EQ(std::filesystem::last_write_time(path), long_ago);
  }
}

// A full palette is 256 entries of 3 bytes, 768 in all. A file of 300 bytes fills entries 0 to 99
// and the other 156 turn black instead of keeping their standard colours.
INSTANTIATE_TEST_SUITE_P(
    Files, PaletteFile,
    ::testing::Values(
        PaletteCase{"Full768", paletteBytes(768), paletteOfFile(paletteBytes(768))},
        PaletteCase{"Short300LeavesTheRestBlack", paletteBytes(300),
                    paletteOfFile(paletteBytes(300))},
        PaletteCase{"Long1000IgnoresTheRest", paletteBytes(1000), paletteOfFile(paletteBytes(768))},
        PaletteCase{"EmptyIsBlack", Bytes{}, Palette{}},
        PaletteCase{"MissingIsCreatedEmptyAndBlack", std::nullopt, Palette{}},
        PaletteCase{"ZeroZero63IsPureRed", Bytes{0, 0, 63}, withFirstEntry({63, 0, 0})},
        PaletteCase{"Sixty3ZeroZeroIsPureBlue", Bytes{63, 0, 0}, withFirstEntry({0, 0, 63})}),
    [](const auto& info) { return info.param.name; });

class PaletteByteAbove63 : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PaletteByteAbove63, EndsTheRunAfterTheEarlierEntriesAreSet) {
  const std::size_t offset = GetParam();
  const std::size_t entry = offset / 3;
  Bytes bytes = paletteBytes();
  // 64 is the smallest value out of range, so this pins the limit exactly.
  bytes[offset] = 64;
  DataSet data;
  data.put("da6.dat", bytes);
  const GameRun run = runGame(data, {{promptPoll, "n"}}, {promptPoll});
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_TRUE(reportsError(run.result, "Illegal function call"));
  EXPECT_FALSE(run.dumps.count(promptPoll));
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, picturePixels(3)));
  Palette expected = standardPalette();
  const Palette fromFile = paletteOfFile(bytes);
  // Entries before the bad one come from the file; the bad one and those after it stay standard.
  // Offset 32 gives entry 10, so entries 0 to 9 are copied.
  std::copy(fromFile.begin(), fromFile.begin() + static_cast<long>(entry), expected.begin());
  EXPECT_TRUE(samePalette(*run.end, expected));
  EXPECT_EQ(readFile(data / "da6.dat"), bytes);
}

// Offsets 31 and 32 are the green and red bytes of entry 10, so an entry must be set whole or not
// at all. Offset 0 leaves the palette untouched, and 767 spoils just entry 255.
INSTANTIATE_TEST_SUITE_P(Offsets, PaletteByteAbove63, ::testing::Values(0, 31, 32, 767),
                         [](const auto& info) { return "offset" + std::to_string(info.param); });

}  // namespace
}  // namespace kestrum::test_support
