// The run-time's screen services through a host: the mode, clearing, the segment, the ports.
#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/run_time_error.h"
#include "runtime/standard_palette.h"
#include "support/fake_host.h"

namespace kestrum {
namespace {

using test_support::FakeHost;

// Whole strings are compared, so an event with extra text around the name is not counted. The cast
// turns the iterator's difference type into the int that the expectations compare with.
int count(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

TEST(SelectGraphicsMode, FirstCallSetsTheDefaults) {
  FakeHost host;
  Runtime runtime(host);
  // Pixels and cursor are spoilt first, so the zeros and the cursor (1, 1) checked below must come
  // from the call and not from construction.
  runtime.screen().pixels.fill(3);
  runtime.screen().cursor = {20, 20};
  runtime.selectGraphicsMode();
  const Screen& screen = runtime.screen();
  EXPECT_EQ(screen.mode, DisplayMode::graphics);
  // ASSERT stops at the first wrong pixel; EXPECT would report a failure for each one.
  for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, 0);
  EXPECT_TRUE(screen.palette == standardPalette());
  EXPECT_EQ(screen.foreground, 15);
  EXPECT_EQ(screen.background, 0);
  EXPECT_EQ(screen.cursor, (TextCursor{1, 1}));
}

TEST(SelectGraphicsMode, SecondCallKeepsPalettePixelsCursorAndSegment) {
  FakeHost host;
  Runtime runtime(host);
  runtime.selectGraphicsMode();
  runtime.setPaletteEntry(0, 63);
  runtime.plotPoint(10, 10, 99);
  runtime.setCursorRow(17);
  runtime.selectMemorySegment(0xA000);
  // This has to be a copy: screen() refers to the live state, and a reference would only be
  // compared with itself after the second call.
  const Screen before = runtime.screen();

  runtime.selectGraphicsMode();
  const Screen& after = runtime.screen();
  // The value 63 set above lands wholly in the red level, which differs from the black that entry
  // 0 has in the standard palette, so a reset would show.
  EXPECT_EQ(after.palette[0], (Rgb6{63, 0, 0}));
  EXPECT_TRUE(after.palette == before.palette);
  EXPECT_TRUE(after.pixels == before.pixels);
  EXPECT_EQ(after.cursor, before.cursor);
  EXPECT_EQ(after.memorySegment, 0xA000);
  EXPECT_EQ(count(host.events, "open display"), 1);
}

TEST(SelectGraphicsMode, NoDisplayForTheModeIsError5) {
  FakeHost host;
  host.hasGraphicsDisplay = false;
  Runtime runtime(host);
  try {
    runtime.selectGraphicsMode();
    // FAIL returns from the test, so the mode check at the end runs only after the error has been
    // caught.
    FAIL() << "no run-time error raised";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), ErrorCode::illegalFunctionCall);
  }
  // The refused switch must leave the mode as it was before the call.
  EXPECT_EQ(runtime.screen().mode, DisplayMode::text);
}

TEST(ClearScreen, InTextModeBlanksTheHostsTextScreen) {
  FakeHost host;
  Runtime runtime(host);
  // No mode has been selected yet, so the clear meets the text mode that a new Runtime starts in.
  runtime.screen().cursor = {4, 9};
  runtime.clearScreen();
  EXPECT_EQ(count(host.events, "clear text"), 1);
  EXPECT_EQ(runtime.screen().cursor, (TextCursor{1, 1}));
  EXPECT_EQ(runtime.screen().mode, DisplayMode::text);
}

TEST(ClearScreen, InGraphicsModeKeepsThePaletteAndTheSegment) {
  FakeHost host;
  Runtime runtime(host);
  runtime.selectGraphicsMode();
  // Entries 0 and 15 are the background and foreground numbers of a fresh graphics mode. Both get
  // values unlike the standard ones, so a clear that reloaded the palette would fail the
  // comparison below.
  runtime.setPaletteEntry(0, 63 * 256);
  runtime.setPaletteEntry(15, 7);
  runtime.selectMemorySegment(0xA000);
  runtime.screen().pixels.fill(31);
  runtime.setCursorRow(12);
  const Palette palette = runtime.screen().palette;

  runtime.clearScreen();
  for (std::uint8_t p : runtime.screen().pixels) ASSERT_EQ(p, 0);
  EXPECT_TRUE(runtime.screen().palette == palette);
  EXPECT_EQ(runtime.screen().cursor, (TextCursor{1, 1}));
  EXPECT_EQ(runtime.screen().memorySegment, 0xA000);
  // In graphics mode the pixels are cleared without the host's text clear being called.
  EXPECT_EQ(count(host.events, "clear text"), 0);
}

TEST(ClearScreen, TheHostSeesTheGraphicsScreenJustBeforeItIsCleared) {
  FakeHost host;
  Runtime runtime(host);
  runtime.clearScreen();  // the text screen: nothing a window could show
  EXPECT_EQ(count(host.events, "before clear"), 0);
  runtime.selectGraphicsMode();
  runtime.screen().pixels.fill(42);
  runtime.clearScreen();
  runtime.clearScreen();
  // The first graphics clear shows the host the 42s, the second the zeros left by the first. The
  // earlier clear in text mode adds no value.
  EXPECT_EQ(host.shownBeforeClear, (std::vector<std::uint8_t>{42, 0}));
}

TEST(SetPaletteEntryThroughRuntime, TellsTheHostOfEachEntrySet) {
  FakeHost host;
  Runtime runtime(host);
  runtime.selectGraphicsMode();
  runtime.setPaletteEntry(1, 63);
  EXPECT_EQ(count(host.events, "palette"), 1);
  // A level of 64 is one above the six-bit maximum of 63. The call throws before the host is told,
  // so the count stays at 1 and the entry keeps its earlier value.
  EXPECT_THROW(runtime.setPaletteEntry(1, 64), RunTimeError);
  EXPECT_EQ(count(host.events, "palette"), 1);
  EXPECT_EQ(runtime.screen().palette[1], (Rgb6{63, 0, 0}));
}

TEST(MemorySegment, IsOnlyRecorded) {
  FakeHost host;
  Runtime runtime(host);
  runtime.selectGraphicsMode();
  // One plotted pixel gives the later comparison something to lose.
  runtime.plotPoint(1, 1, 5);
  const Screen before = runtime.screen();
  EXPECT_EQ(before.memorySegment, programDataSegment);
  runtime.selectMemorySegment(0xA000);
  EXPECT_EQ(runtime.screen().memorySegment, 0xA000);
  EXPECT_TRUE(runtime.screen().pixels == before.pixels);
  runtime.selectDefaultSegment();
  EXPECT_EQ(runtime.screen().memorySegment, programDataSegment);
}

// The game-over presentation writes the sequencer's map mask and memory mode registers with the
// values the 320x200 mode already has: the picture must not change.
TEST(SequencerPorts, WritesTheModesOwnValuesAndChangeNothingVisible) {
  FakeHost host;
  Runtime runtime(host);
  runtime.selectGraphicsMode();
  // The cast wraps at 256, so pixel 255 holds 255 and pixel 256 holds 0 again. Neighbouring pixels
  // differ, which makes a shifted or partly masked picture visible.
  for (int i = 0; i < pixelCount; ++i) runtime.screen().pixels[i] = static_cast<std::uint8_t>(i);
  runtime.setPaletteEntry(9, 63 * 65536);
  const Screen before = runtime.screen();

  // Port 0x3C4 selects a register and 0x3C5 writes to the selected one, so each pair must keep
  // this order: 1 goes into register 1, then 15 into register 2.
  runtime.writePort(0x3C4, 1);
  runtime.writePort(0x3C5, 1);
  runtime.writePort(0x3C4, 2);
  runtime.writePort(0x3C5, 15);
  const Screen& after = runtime.screen();
  EXPECT_TRUE(after.pixels == before.pixels);
  EXPECT_TRUE(after.palette == before.palette);
  EXPECT_EQ(after.cursor, before.cursor);
  EXPECT_EQ(after.sequencer.index, 2);
  EXPECT_EQ(after.sequencer.registers[1], 0x01);
  EXPECT_EQ(after.sequencer.registers[2], 0x0F);
  // Equality with the earlier copy shows that the mode had already set these values itself.
  EXPECT_EQ(after.sequencer.registers, before.sequencer.registers);
}

TEST(SequencerPorts, IndexBeyondTheRegistersAndOtherPortsAreIgnored) {
  FakeHost host;
  Runtime runtime(host);
  runtime.selectGraphicsMode();
  const Sequencer before = runtime.screen().sequencer;
  runtime.writePort(0x3C4, 200);
  // With index 200 selected there is no register to receive the 42, so it must be dropped.
  runtime.writePort(0x3C5, 42);
  runtime.writePort(0x3C8, 1);
  // Only the registers are compared; what the index holds after the write of 200 is left open.
  EXPECT_EQ(runtime.screen().sequencer.registers, before.registers);
}

}  // namespace
}  // namespace kestrum
