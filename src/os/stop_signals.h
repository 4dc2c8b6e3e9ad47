// Interrupt and terminate requests ask the run to end; the next call that lets time pass ends it.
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
};

}  // namespace kestrum
