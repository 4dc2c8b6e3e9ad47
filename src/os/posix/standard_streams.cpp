// Descriptors 0 to 2 with fcntl and open.
#include "os/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string standardOutputRefusal() {
  struct stat info {};
  if (::fstat(STDOUT_FILENO, &info) != 0 || (!S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode))) {
    return {};
  }
  // The write end of a pipe without a reader polls as an error at once.
  pollfd look{STDOUT_FILENO, POLLOUT, 0};
  if (::poll(&look, 1, 0) == 1 && (look.revents & POLLERR) != 0) return std::strerror(EPIPE);
  return {};
}

}  // namespace kestrum
