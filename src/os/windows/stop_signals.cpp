// Stop requests on Windows come from the console: Ctrl+C, closing the console window, logging
// off or shutting down. A control handler runs on a thread of its own, so it
// only sets the request; the run sees it at its next wait.
#include "os/stop_signals.h"

#include <windows.h>

#include <atomic>

#include "os/windows/stop_request.h"

namespace kestrum {
namespace {

std::atomic<bool> stopRequested{false};  // one per process: console events are process-wide

BOOL WINAPI onConsoleControl(DWORD event) {
  // Ctrl+Break neither stops the game nor types a key, as on the old machine.
  if (event == CTRL_BREAK_EVENT) return TRUE;
  if (stopRequested.exchange(true)) {
    return FALSE;  // a second request: the default action, which ends the process
  }
  ::SetEvent(stopRequestEvent());
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The system ends the process as soon as this returns; waiting here lets the run give its
    // display back and end as it does after Ctrl+C (the system allows about five seconds).
    ::Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

void* stopRequestEvent() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

int StopSignals::wakeDescriptor() {
  return -1;  // the console's requests come through an event, not a descriptor
}

StopSignals::StopSignals() {
  stopRequestEvent();  // made before any handler could need it
  ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

StopSignals::~StopSignals() {
  ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
}

bool StopSignals::requested() {
  return stopRequested.load();
}

void StopSignals::endAsRequested() {
  // A console's Ctrl+C has no signal status to end with here; the run's own status stands.
}

}  // namespace kestrum
