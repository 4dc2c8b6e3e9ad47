// The signal handlers only set a flag: nothing else is safe inside a handler.
#include "host/stop_signals.h"

#include <csignal>

namespace kestrum {
namespace {

volatile std::sig_atomic_t stopRequested = 0;  // one per process: signals are process-wide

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
  ::sigaction(SIGINT, &action, &previousInterrupt_);
  ::sigaction(SIGTERM, &action, &previousTerminate_);
}

StopSignals::~StopSignals() {
  ::sigaction(SIGINT, &previousInterrupt_, nullptr);
  ::sigaction(SIGTERM, &previousTerminate_, nullptr);
}

bool StopSignals::requested() {
  return stopRequested != 0;
}

}  // namespace kestrum
