// SIGINT and SIGTERM ask the run to end; the next call that lets time pass ends it.
#pragma once

#include <signal.h>

namespace kestrum {

// Installs the handlers while it lives and puts the previous ones back after. A second signal
// of the same kind finds the default action again, so a run that does not end can be killed.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  static bool requested();

 private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
};

}  // namespace kestrum
