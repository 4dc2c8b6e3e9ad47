// Standard output through stdio, which std::cout uses, the same on every system.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "os/program_start.h"
#include "os/standard_streams.h"

namespace kestrum {

bool closeStandardOutput(std::string& why) {
  // Output that leads nowhere (a Windows program started from the desktop) was never written,
  // so nothing of it can have been lost.
  if (outputGoesNowhere()) return true;
  const std::string refusal = standardOutputRefusal();
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int flushError = errno;
  const bool clean = !std::ferror(stdout);
  const bool closed = std::fclose(stdout) == 0;
  const int closeError = errno;
  if (flushed && clean && closed) return true;
  const int err = !flushed ? flushError : !closed ? closeError : 0;
  // A write that failed earlier, with nothing left to flush, has taken its reason with it;
  // the system may still tell it.
  why = err != 0 ? std::strerror(err) : refusal;
  return false;
}

}  // namespace kestrum
