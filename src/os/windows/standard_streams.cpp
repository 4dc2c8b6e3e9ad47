// Standard output through stdio, which std::cout uses. Nothing is reopened on Windows: the
// program's files are Windows handles, never the C library's numbers 0 to 2, and the one C
// stream it opens (a PNG read) is read-only, so no message can land in a file. A program started
// from the desktop has no standard output at all, which the message box stands in for.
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
