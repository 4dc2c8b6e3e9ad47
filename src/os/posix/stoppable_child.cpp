// A stoppable child with fork, a process group of its own, a parent-death signal, and waitpid.
#include "os/stoppable_child.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "os/stop_signals.h"

namespace kestrum {
namespace {

// The child's end takes its whole group with it: what it started (SDL's box runs in a process
// of its own) would otherwise live on, re-parented, with its window on the screen.
extern "C" void endTheGroup(int) {
  ::kill(0, SIGKILL);
}

}  // namespace

void runAsStoppableChild(const std::function<void()>& work,
                         const std::function<bool()>& whileWaiting) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    work();
    return;
  }
  if (child == 0) {
    // A group of its own, so that what it starts in turn (a box's helper) ends with it.
    ::setpgid(0, 0);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGTERM, endTheGroup);
    // A parent killed outright (SIGKILL) cannot end the child: the system does, by this
    // signal. A parent that died before it was set has left the child to another parent.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) endTheGroup(SIGTERM);
    work();
    ::_exit(0);
  }
  ::setpgid(child, child);  // also here: whichever of the two runs first
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return;
    if (StopSignals::requested() || (whileWaiting && !whileWaiting())) {
      ::kill(-child, SIGKILL);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    // A stop signal cuts the sleep short.
    const timespec step{0, 20'000'000};
    ::nanosleep(&step, nullptr);
  }
}

}  // namespace kestrum
