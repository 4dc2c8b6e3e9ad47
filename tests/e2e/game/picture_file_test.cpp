// The game's picture loads through the real binary: failures, and headers that load the same.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "e2e/game/game_data.h"
#include "runtime/standard_palette.h"

namespace kestrum::test_support {
namespace {

// The first `count` pixels of `top`, the rest of `below`.
PixelMemory overlaid(const PixelMemory& top, std::size_t count, const PixelMemory& below) {
  // The lower picture is copied first and then overwritten from the start, as a load cut short
  // does to the screen. `count` must not exceed the size of either picture.
  PixelMemory pixels = below;
  std::copy(top.begin(), top.begin() + static_cast<long>(count), pixels.begin());
  return pixels;
}

// `size` must not exceed the length of `bytes`, or the range would run past its end.
Bytes cut(const Bytes& bytes, std::size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size));
}

// `shown` is the pixel memory expected at the end of the run: the bytes stored before the failure
// over whatever was there before.
struct FailureCase {
  std::string name;
  std::string file;
  std::function<Bytes(const Bytes&)> change;  // nullptr: the file is missing
  std::string message;
  PixelMemory shown;
  bool paletteLoaded = false;
};

class PictureFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PictureFailure, EndsTheRunWithTheReportAndWhatWasStored) {
  const FailureCase& c = GetParam();
  DataSet data;
  // An empty std::function tests false, which selects the missing file. Otherwise the change is
  // applied to the data set's own bytes, so the rest of the file stays valid.
  if (c.change) {
    data.put(c.file, c.change(data.files().at(c.file)));
  } else {
    data.drop(c.file);
  }
  // Poll 1 tells a failure at start-up from one at the game over, and poll 59 would be the prompt,
  // which no case may reach.
  const GameRun run = runGame(data, {{59, "n"}}, {1, 59});
  EXPECT_EQ(run.result.exitCode, 0);
  const std::regex report("\r\n" + c.message +
                          " in module KESTRUM  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  EXPECT_TRUE(std::regex_match(run.result.out, report)) << run.result.out;
  // The sheet is loaded before the first frame, so its failure leaves no dump at poll 1. The other
  // files are loaded after play, when that dump already exists.
  EXPECT_EQ(run.dumps.count(1), c.file == "da5.dat" ? 0u : 1u);
  EXPECT_FALSE(run.dumps.count(59));
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, c.shown));
  EXPECT_TRUE(
      samePalette(*run.end, c.paletteLoaded ? paletteOfFile(paletteBytes()) : standardPalette()));
}

const PixelMemory blank{};

// A whole file is a 7-byte header and 64000 pixels. Cut to 64006 bytes it still yields 63999
// pixels, so what was read is kept although the load fails; cut to 6 or 7 bytes it yields none.
// The 32000 pixels of the half file are the top 100 rows, with the first picture still below them.
// Only the da4 case expects the file's palette, which is read just before that picture.
INSTANTIATE_TEST_SUITE_P(
    Failures, PictureFailure,
    ::testing::Values(FailureCase{"SheetMissing", "da5.dat", nullptr, "File not found", blank},
                      FailureCase{"SheetOf6Bytes", "da5.dat",
                                  [](const Bytes& b) { return cut(b, 6); }, "Bad file mode", blank},
                      FailureCase{"SheetOfHeaderOnly", "da5.dat",
                                  [](const Bytes& b) { return cut(b, 7); }, "Bad file mode", blank},
                      FailureCase{"SheetOneByteShort", "da5.dat",
                                  [](const Bytes& b) { return cut(b, 64006); }, "Bad file mode",
                                  overlaid(sheetPixels(), 63999, blank)},
                      FailureCase{"FirstPictureOf6Bytes", "da1.dat",
                                  [](const Bytes& b) { return cut(b, 6); }, "Bad file mode", blank},
                      FailureCase{"SecondPictureOneByteShort", "da2.dat",
                                  [](const Bytes& b) { return cut(b, 64006); }, "Bad file mode",
                                  overlaid(picturePixels(2), 63999, picturePixels(1))},
                      FailureCase{"SecondPictureHalfThere", "da2.dat",
                                  [](const Bytes& b) { return cut(b, 7 + 32000); }, "Bad file mode",
                                  overlaid(picturePixels(2), 32000, picturePixels(1))},
                      FailureCase{"LastPictureCut", "da4.dat",
                                  [](const Bytes& b) { return cut(b, 7 + 40001); }, "Bad file mode",
                                  overlaid(picturePixels(4), 40001, picturePixels(3)), true}),
    [](const auto& info) { return info.param.name; });

struct Variant {
  std::string name;
  // The bytes are taken by value, so a change can edit its own copy and return it.
  std::function<Bytes(Bytes)> change;
};

class PictureVariant : public ::testing::TestWithParam<Variant> {};

// The model works from the unchanged files and the program from the changed ones, so equal screens
// mean that the change had no effect on the load.
TEST_P(PictureVariant, LoadsLikeThePlainFile) {
  DataSet plain;
  const KeyScript keys{{59, "n"}};
  // These are the first frame, one in mid-flight, the last frame of play and the prompt, so both
  // the sheet and the game-over pictures are covered.
  const std::set<std::uint64_t> wanted{1, 30, 58, 59};
  const ModelRun model = runModel(plain.files(), keys, wanted, std::nullopt);
  DataSet data;
  // The palette file da6.dat is left out because it has no header to vary.
  for (const char* name : {"da1.dat", "da2.dat", "da3.dat", "da4.dat", "da5.dat"}) {
    data.put(name, GetParam().change(data.files().at(name)));
  }
  const GameRun run = runGame(data, keys, wanted);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.out, "");
  for (auto poll : wanted) {
    // A missing dump must stop the test here, because at() on the next line would throw.
    ASSERT_TRUE(run.dumps.count(poll)) << poll;
    EXPECT_TRUE(sameScreen(run.dumps.at(poll), model.polls.at(poll).screen.pixels)) << poll;
  }
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, farewellScreen()));
}

// Only the first header byte changes, so `bytes` must not be empty.
Bytes withMarker(Bytes bytes, std::uint8_t marker) {
  bytes[0] = marker;
  return bytes;
}

Bytes withTrailingBytes(Bytes bytes) {
  // The values wrap after 0xFF: i = 63 gives 0xFF, i = 64 gives 0x00, and the last, i = 99, gives
  // 0x23.
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<std::uint8_t>(0xC0 + i));
  return bytes;
}

// The last case combines both changes, to show that neither depends on the other being absent.
INSTANTIATE_TEST_SUITE_P(
    Headers, PictureVariant,
    ::testing::Values(Variant{"FirstByte00", [](Bytes b) { return withMarker(b, 0x00); }},
                      Variant{"FirstByteFF", [](Bytes b) { return withMarker(b, 0xFF); }},
                      Variant{"HundredTrailingBytes", withTrailingBytes},
                      Variant{"TrailingBytesAndFirstByte00",
                              [](Bytes b) { return withTrailingBytes(withMarker(b, 0x00)); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestrum::test_support
