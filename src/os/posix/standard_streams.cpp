// Descriptors 0 to 2 with fcntl and open; standard output through stdio, which std::cout uses.
#include "os/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestrum {

void reopenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is this one: the lower ones are open by now.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

bool closeStandardOutput(std::string& why) {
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
