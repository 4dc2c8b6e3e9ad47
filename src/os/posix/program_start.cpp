// Program start on POSIX: the streams are byte streams already, and arguments come as given.
#include "os/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "os/program_directory.h"

namespace kestrum {

std::vector<std::string> startProgram(int argc, char** argv) {
  programStarted(argc > 0 ? argv[0] : nullptr);
  // Every write is checked and its failure reported; these signals would cut that short.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  // Output that is not a terminal is buffered whole up to this size, so that a failed write
  // (a full disk, /dev/full) comes at the final flush, where its reason is still known.
  // The C library takes the size only with a buffer of the caller's; standard output is one.
  static char outputBuffer[1 << 16];
  if (::isatty(STDOUT_FILENO) == 0) {
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }
  return {argv, argv + argc};
}

void showFailure(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
}

bool outputGoesNowhere() {
  return ::fcntl(STDOUT_FILENO, F_GETFD) < 0;
}

}  // namespace kestrum
