// Standard output through stdio, which std::cout uses. On Windows the C library keeps the
// numbers 0 to 2 for the standard streams even when no console or file is behind them (a
// program started from the desktop), so no file opened later can take one: nothing to reopen.
#include "os/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "os/program_start.h"

namespace kestrum {

void reopenClosedStandardStreams() {}

bool closeStandardOutput(std::string& why) {
  // Output that leads nowhere was never written, so nothing of it can have been lost.
  if (outputGoesNowhere()) return true;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int flushError = errno;
  const bool clean = !std::ferror(stdout);
  const bool closed = std::fclose(stdout) == 0;
  const int closeError = errno;
  if (flushed && clean && closed) return true;
  const int err = !flushed ? flushError : !closed ? closeError : 0;
  why = err != 0 ? std::strerror(err) : "";
  return false;
}

}  // namespace kestrum
