// Sleeping on a high-resolution waitable timer, and CPU time from GetProcessTimes.
#include "os/clock.h"

#include <windows.h>

#include "os/windows/stop_request.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace kestrum {
namespace {

class WaitableTimer {
 public:
  // A high-resolution timer wakes within a fraction of a millisecond; systems before Windows 10
  // (1803) have only the plain kind, which keeps to the system's timer tick.
  WaitableTimer()
      : handle_(::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS)) {
    if (handle_ == nullptr) handle_ = ::CreateWaitableTimerW(nullptr, TRUE, nullptr);
  }
  WaitableTimer(const WaitableTimer&) = delete;
  WaitableTimer& operator=(const WaitableTimer&) = delete;
  ~WaitableTimer() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

bool sleepUntil(Clock::time_point until) {
  // The threads library's absolute sleep on the monotonic clock returns at once here, which
  // would spin a core; a timer set to the time that is left waits instead. The pacer keeps its
  // deadlines absolute, so a late wake-up still does not add up.
  const HANDLE stop = stopRequestEvent();
  const auto left = until - Clock::now();
  if (left <= Clock::duration::zero()) return ::WaitForSingleObject(stop, 0) != WAIT_OBJECT_0;
  const WaitableTimer timer;
  LARGE_INTEGER due{};
  // Negative: relative, in units of 100 ns, rounded up so as never to wake before the deadline.
  using Ticks = std::chrono::duration<long long, std::ratio<1, 10'000'000>>;
  due.QuadPart = -std::chrono::ceil<Ticks>(left).count();
  if (timer.get() == nullptr ||
      !::SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
    ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    return true;
  }
  const HANDLE waits[2] = {timer.get(), stop};
  return ::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
}

double processCpuSeconds() {
  FILETIME created{}, ended{}, system{}, user{};
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &system, &user)) return 0;
  auto seconds = [](const FILETIME& time) {
    const auto ticks =
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7;
  };
  return seconds(user) + seconds(system);
}

}  // namespace kestrum
