// The error box's text: the program's words first, then the game's report as one block.
#include "window/error_box.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

struct BoxCase {
  const char* help;
  const char* report;  // as the game wrote it to the console
  const char* text;
};

TEST(ErrorBox, TheProgramsWordsComeFirstAndTheReportKeepsItsLines) {
  const BoxCase cases[] = {
      {"", "\r\nFile not found in module KESTRUM  at address 79B8:0013\r\n",
       "File not found in module KESTRUM  at address 79B8:0013\n\nThe game has ended."},
      {"The data set in\n    /d\nlacks da5.dat.",
       "\r\nFile not found in module KESTRUM  at address 79B8:0013\r\n",
       "The data set in\n    /d\nlacks da5.dat.\n\nThe game's report:\n"
       "File not found in module KESTRUM  at address 79B8:0013\n\nThe game has ended."},
      // Empty lines of the console go, a line's own spaces stay.
      {"", "one\r\n\r\n\r\n  two\n", "one\n  two\n\nThe game has ended."},
      {"Words.", "", "Words.\n\nThe game's report:\n\nThe game has ended."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(errorBoxText(c.help, c.report), c.text);
  }
}

}  // namespace
}  // namespace kestrum
