// Standard output checked at the end: the reason a write was lost is said, also when the write
// that failed left nothing for the last flush.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/standard_streams.h"

namespace kestrum {
namespace {

// Into a pipe whose reader has gone, unbuffered: each write fails at once, and the end finds
// nothing left to write. "write error" once came without its reason then.
TEST(StandardOutput, AWriteIntoAPipeWithoutAReaderIsToldWithItsReason) {
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (::pipe(ends) != 0) std::_Exit(2);
        ::close(ends[0]);
        if (::dup2(ends[1], STDOUT_FILENO) < 0) std::_Exit(2);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        std::fputs("lost", stdout);
        std::string why;
        const bool kept = closeStandardOutput(why);
        std::fprintf(stderr, "why: %s\n", why.c_str());
        std::_Exit(kept ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "why: Broken pipe");
}

}  // namespace
}  // namespace kestrum
