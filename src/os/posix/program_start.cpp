// Program start on POSIX: the streams are byte streams already, and arguments come as given.
#include "os/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace kestrum {

std::vector<std::string> startProgram(int argc, char** argv) {
  // Every write is checked and its failure reported; these signals would cut that short.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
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
