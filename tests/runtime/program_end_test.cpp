// The run-time error report, its location, and the fixed order in which the program ends.
#include "runtime/program_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/conversions.h"
#include "runtime/font.h"
#include "runtime/run_time_error.h"
#include "support/fake_host.h"

namespace kestrum {
namespace {

using test_support::FakeHost;

// The report opens with a line break of its own, so it starts on a fresh line wherever the cursor
// was. The two spaces before "at" belong to the expected bytes.
const std::string fileNotFoundLine =
    "\r\nFile not found in module KESTRUM  at address 1F2A:00A8\r\n";

TEST(ReportLine, ExactBytesForAKnownLocation) {
  const RunTimeError error(ErrorCode::fileNotFound, CallSite{0x1F2A, 0x00A8});
  EXPECT_EQ(reportLine(error), fileNotFoundLine);
}

// The number, the message and the full report line are checked for each code, so a change to
// either text or value shows up here.
TEST(ReportLine, EveryCodeWithItsMessage) {
  const std::pair<ErrorCode, std::string> table[] = {
      {ErrorCode::illegalFunctionCall, "Illegal function call"},
      {ErrorCode::overflow, "Overflow"},
      {ErrorCode::fileNotFound, "File not found"},
      {ErrorCode::badFileMode, "Bad file mode"},
      {ErrorCode::deviceIoError, "Device I/O error"},
      {ErrorCode::badRecordNumber, "Bad record number"},
      {ErrorCode::permissionDenied, "Permission denied"},
      {ErrorCode::diskNotReady, "Disk not ready"},
      {ErrorCode::diskMediaError, "Disk-media error"},
      {ErrorCode::pathFileAccessError, "Path/File access error"},
      {ErrorCode::pathNotFound, "Path not found"},
  };
  // Matched with the table above by position. A new code needs an entry at the same place in both,
  // since the loop runs to the table's length and indexes this array with it.
  const int numbers[] = {5, 6, 53, 54, 57, 63, 70, 71, 72, 75, 76};
  for (std::size_t i = 0; i < std::size(table); ++i) {
    const auto& [code, message] = table[i];
    EXPECT_EQ(static_cast<int>(code), numbers[i]);
    EXPECT_EQ(messageText(code), message);
    EXPECT_EQ(reportLine(RunTimeError(code, CallSite{0xABCD, 0x00EF})),
              "\r\n" + message + " in module KESTRUM  at address ABCD:00EF\r\n");
  }
}

// Short values are padded with zeros and letters are raised to upper case, so 0xef gives 00EF. The
// last case, 000A:A000, would expose swapped halves.
TEST(CallSiteText, FourUpperCaseHexDigitsEachSide) {
  const std::pair<CallSite, std::string> cases[] = {{{0x1F2A, 0x00A8}, "1F2A:00A8"},
                                                    {{0xabcd, 0xef}, "ABCD:00EF"},
                                                    {{0, 0}, "0000:0000"},
                                                    {{0xFFFF, 0xFFFF}, "FFFF:FFFF"},
                                                    {{0x000A, 0xA000}, "000A:A000"}};
  for (const auto& [site, text] : cases) EXPECT_EQ(site.text(), text);
}

// A default argument is evaluated anew at each call, in the caller's context. That is how the
// location becomes the caller's and not that of this function; passing Here::current() from inside
// the body would lose it.
CallSite siteOf(Here where = Here::current()) {
  return CallSite::of(where);
}

// Returns the location stored in the overflow error, so x must lie outside the sixteen-bit range.
// For a value that converts, the result is an empty location.
CallSite siteOfOverflow(double x) {
  try {
    toInteger16(x);  // the one call site of this helper
  } catch (const RunTimeError& error) {
    return error.site();
  }
  return {};
}

TEST(CallSiteOf, SameCallSameLocationAndTwoCallsTwoLocations) {
  std::vector<CallSite> sameSite;
  // One call expression runs three times, so the three locations must be equal.
  for (int i = 0; i < 3; ++i) sameSite.push_back(siteOf());
  EXPECT_EQ(sameSite[0], sameSite[1]);
  EXPECT_EQ(sameSite[1], sameSite[2]);

  // Two separate calls to the same function must give different locations.
  const CallSite first = siteOf();
  const CallSite second = siteOf();
  EXPECT_NE(first, second);
  EXPECT_NE(first, sameSite[0]);

  // An error raised inside a service carries the location of the call to the service.
  EXPECT_EQ(siteOfOverflow(1e9), siteOfOverflow(-1e9));
  EXPECT_NE(siteOfOverflow(1e9), siteOf());
}

// ---- the end of the program ----

int runFailing(Runtime& runtime) {
  // The error is given a fixed location in place of the one where it is thrown, so that the report
  // text is known in advance. It leaves the body as an exception, and runProgram reports it.
  return runProgram(runtime, [] {
    throw RunTimeError(ErrorCode::fileNotFound, CallSite{0x1F2A, 0x00A8});
  });
}

// Keys typed before the failure or during the pause must not answer the question. One is placed in
// the queue beforehand and two arrive in the pause, and the queue has to be empty when the wait
// begins.
TEST(ProgramEnd, OnTheConsoleReportThenHitAnyKeyThenGiveTheDisplayBack) {
  FakeHost host;
  host.console = true;
  host.typedDuringPause = {Key::ofCharacter('x'), Key::ofCharacter('y')};
  Runtime runtime(host);
  runtime.keyboard().push(Key::ofCharacter('a'));  // typed before the failure
  // The result is 0 even though the program ended with an error.
  EXPECT_EQ(runFailing(runtime), 0);
  // The order matters: the question must be written before the wait, and the display given back
  // last, after the closing line break.
  const std::vector<std::string> expected{"write " + fileNotFoundLine,
                                          "write \r\n",
                                          "write Hit any key to return to system",
                                          "pause",
                                          "wait",
                                          "write \r\n",
                                          "end"};
  EXPECT_EQ(host.events, expected);
  EXPECT_EQ(host.queueSizeAtWait, 0u) << "the queue is emptied after the pause, before the wait";
  EXPECT_EQ(host.endCount, 1);
}

// The console flag is left unset, so the report is written but the question, the pause and the
// wait are left out.
TEST(ProgramEnd, WithoutTheConsoleReportOnlyAndNoWait) {
  FakeHost host;
  Runtime runtime(host);
  EXPECT_EQ(runFailing(runtime), 0);
  EXPECT_EQ(host.events, (std::vector<std::string>{"write " + fileNotFoundLine, "end"}));
}

TEST(ProgramEnd, NormalEndWritesNothingAndWaitsForNothing) {
  FakeHost host;
  host.console = true;
  Runtime runtime(host);
  bool after = false;
  EXPECT_EQ(runProgram(runtime,
                       [&] {
                         // endProgram does not return to the body, so the assignment after it must
                         // not run. Since this is no error, nothing is written and no key is asked
                         // for, although the console is there.
                         runtime.endProgram();
                         after = true;
                       }),
            0);
  EXPECT_FALSE(after);
  EXPECT_EQ(host.events, (std::vector<std::string>{"end"}));
}

// The wait is cut short by the host itself. The display must still be given back, and the count
// guards against doing it a second time.
TEST(ProgramEnd, HostEndingTheRunDuringTheKeyWaitStillGivesTheDisplayBackOnce) {
  FakeHost host;
  host.console = true;
  host.endRunWhileWaiting = true;
  Runtime runtime(host);
  EXPECT_EQ(runFailing(runtime), 0);
  EXPECT_EQ(host.endCount, 1);
  EXPECT_EQ(host.events.back(), "end");
}

// A body that simply returns takes the same way out as one that calls endProgram, and the host's
// end runs once.
TEST(ProgramEnd, BodyThatReturnsStillEnds) {
  FakeHost host;
  Runtime runtime(host);
  EXPECT_EQ(runProgram(runtime, [] {}), 0);
  EXPECT_EQ(host.endCount, 1);
}

// Whether text cell (row, column) shows `code` in colour 15 on 0.
bool cellShows(const Screen& screen, int row, int column, char code) {
  // Rows and columns count from 1 and a cell is 8 x 8 pixels, so cell (2, 1) covers x 0 to 7 and y
  // 8 to 15.
  const Glyph& glyph = glyphFor(static_cast<std::uint8_t>(code));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The highest bit of a glyph row is its leftmost pixel, so x = 0 reads bit 7.
      const bool lit = (glyph[y] >> (7 - x)) & 1;
      // Unlit pixels must be 0 as well, which means the character's whole cell replaces the
      // picture behind it.
      if (screen.at(8 * (column - 1) + x, 8 * (row - 1) + y) != (lit ? 15 : 0)) return false;
    }
  }
  return true;
}

TEST(ProgramEnd, OnTheConsoleTheReportIsWrittenOverThePicture) {
  FakeHost host;
  host.console = true;
  Runtime runtime(host);
  runProgram(runtime, [&] {
    runtime.selectGraphicsMode();
    // A picture of colour 7 matches neither the text colour 15 nor its background 0, so cells that
    // were not written can be recognised.
    runtime.screen().pixels.fill(7);
    throw RunTimeError(ErrorCode::fileNotFound, CallSite{0x1F2A, 0x00A8});
  });
  const Screen& screen = runtime.screen();
  // "\r\n" first: the message starts on row 2; 40 characters fit on it, the rest wraps.
  const std::string line = "File not found in module KESTRUM  at address 1F2A:00A8";
  for (int i = 0; i < 40; ++i)
    EXPECT_TRUE(cellShows(screen, 2, i + 1, line[i])) << "column " << i + 1;
  // The line has 54 characters, so 14 of them wrap: index 40 lands in column 1 of row 3 and index
  // 53 in column 14.
  for (int i = 40; i < static_cast<int>(line.size()); ++i) {
    EXPECT_TRUE(cellShows(screen, 3, i - 39, line[i])) << "wrapped column " << i - 39;
  }
  // Then an empty line and the question on row 5.
  EXPECT_TRUE(cellShows(screen, 5, 1, 'H'));
  // The question is 31 characters long, so its last letter stands in column 31. Checking both ends
  // shows that it starts at the left edge and is complete.
  EXPECT_TRUE(cellShows(screen, 5, 31, 'm'));
  EXPECT_EQ(screen.at(0, 0), 7);  // row 1 is untouched
}

// The two console flags have separate effects: output on the console is enough to draw the report
// on the picture, but the question and the wait need the full console.
TEST(ProgramEnd, OutputOnTheConsoleAloneWritesOverThePictureButWaitsForNoKey) {
  FakeHost host;
  host.outputConsole = true;  // standard input comes from elsewhere
  Runtime runtime(host);
  runProgram(runtime, [&] {
    runtime.selectGraphicsMode();
    runtime.screen().pixels.fill(7);
    throw RunTimeError(ErrorCode::fileNotFound, CallSite{0x1F2A, 0x00A8});
  });
  EXPECT_TRUE(cellShows(runtime.screen(), 2, 1, 'F'));
  EXPECT_FALSE(cellShows(runtime.screen(), 5, 1, 'H')) << "no question without the console";
  EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "wait"), 0);
}

// With neither flag set, the report must leave the pixels alone, so the whole screen keeps colour
// 7.
TEST(ProgramEnd, WithoutTheConsoleThePictureStaysAsItWas) {
  FakeHost host;
  Runtime runtime(host);
  runProgram(runtime, [&] {
    runtime.selectGraphicsMode();
    runtime.screen().pixels.fill(7);
    throw RunTimeError(ErrorCode::fileNotFound, CallSite{0x1F2A, 0x00A8});
  });
  for (std::uint8_t p : runtime.screen().pixels) ASSERT_EQ(p, 7);
}

}  // namespace
}  // namespace kestrum
