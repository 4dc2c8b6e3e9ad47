// Interrupt, terminate and hang-up requests ask the run to end; the next call that lets time pass
// ends it.
#pragma once

namespace kestrum {

// Installs the handlers while it lives and puts the previous ones back after. A second request
// of the same kind finds the default action again, so a run that does not end can be killed.
// Requests are process-wide: one object at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  static bool requested();
  // A descriptor that has something to read once a stop is requested, for a wait on a
  // connection's events to end at once without a timeout; -1 on systems without descriptors.
  static int wakeDescriptor();
  // After the run has cleaned up: when a stop was asked for, ends the program as that signal's
  // default would have, so that the shell (`for i in 1 2 3; do kestrum; done`) sees it; returns
  // when none was.
  static void endAsRequested();
};

}  // namespace kestrum
