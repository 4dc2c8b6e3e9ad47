// SIGINT, SIGTERM and SIGHUP: the handlers only set a flag, as nothing else is safe in a handler.
#include "os/stop_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace kestrum {
namespace {

// The signal that asked, 0 for none; one per process: signals are process-wide.
volatile std::sig_atomic_t stopRequested = 0;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};
struct sigaction previousHangUp {};
// The pipe a request writes a byte to, so that a wait on descriptors sees it at once. Made once
// and kept for the process, as the flag is.
int wakePipe[2] = {-1, -1};

extern "C" void onStopSignal(int signal) {
  stopRequested = signal;
  const int saved = errno;  // write() may change it; the code it interrupted may be reading it
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
  }
  errno = saved;
}

void makeWakePipe() {
  if (wakePipe[0] >= 0) return;
  int ends[2];
  if (::pipe(ends) != 0) return;  // the waits then look again by the time, as before
  for (const int end : ends) {
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  wakePipe[0] = ends[0];
  wakePipe[1] = ends[1];
}

}  // namespace

StopSignals::StopSignals() {
  makeWakePipe();
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a sleep or wait cut short by the signal lets the run end at once.
  action.sa_flags = SA_RESETHAND;
  ::sigaction(SIGINT, &action, &previousInterrupt);
  ::sigaction(SIGTERM, &action, &previousTerminate);
  // A closed terminal or a session's end asks the run to end as SIGTERM does: the end dump
  // written, the clip kept. Under nohup it stays ignored.
  ::sigaction(SIGHUP, nullptr, &previousHangUp);
  if (previousHangUp.sa_handler != SIG_IGN) ::sigaction(SIGHUP, &action, nullptr);
}

StopSignals::~StopSignals() {
  ::sigaction(SIGINT, &previousInterrupt, nullptr);
  ::sigaction(SIGTERM, &previousTerminate, nullptr);
  ::sigaction(SIGHUP, &previousHangUp, nullptr);
  // The request is left pending, held back, where every copy of this layer sees it: the window
  // lives in a module of its own, with its own copy of the flag above.
  if (stopRequested != 0) {
    sigset_t held{};
    sigemptyset(&held);
    sigaddset(&held, stopRequested);
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
    ::raise(stopRequested);
  }
}

bool StopSignals::requested() {
  return stopRequested != 0;
}

int StopSignals::wakeDescriptor() {
  return wakePipe[0];
}

void StopSignals::endAsRequested() {
  int signal = stopRequested;
  sigset_t pending{};
  sigemptyset(&pending);
  ::sigpending(&pending);
  for (const int held : {SIGINT, SIGTERM, SIGHUP}) {
    if (signal == 0 && sigismember(&pending, held) == 1) signal = held;
  }
  if (signal == 0) return;
  std::fflush(nullptr);
  ::signal(signal, SIG_DFL);
  if (sigismember(&pending, signal) != 1) ::raise(signal);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);  // delivered here, with the default action
}

}  // namespace kestrum
