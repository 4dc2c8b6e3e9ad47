// SIGINT and SIGTERM: the handlers only set a flag, as nothing else is safe inside a handler.
#include "os/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace kestrum {
namespace {

volatile std::sig_atomic_t stopRequested = 0;  // one per process: signals are process-wide
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

extern "C" void onStopSignal(int) {
  stopRequested = 1;
}

}  // namespace

StopSignals::StopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a sleep or wait cut short by the signal lets the run end at once.
  action.sa_flags = SA_RESETHAND;
  ::sigaction(SIGINT, &action, &previousInterrupt);
  ::sigaction(SIGTERM, &action, &previousTerminate);
}

StopSignals::~StopSignals() {
  ::sigaction(SIGINT, &previousInterrupt, nullptr);
  ::sigaction(SIGTERM, &previousTerminate, nullptr);
}

bool StopSignals::requested() {
  return stopRequested != 0;
}

}  // namespace kestrum
