// SIGINT, SIGTERM and SIGHUP ask the run to end instead of killing it; a second one kills it.
#include "os/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "os/clock.h"
#include "os/event_wait.h"

namespace kestrum {
namespace {

using namespace std::chrono_literals;

// Each test body runs in a child process, because signal handlers belong to the whole process and
// some bodies must die by a signal. The child tells its result through its exit code or the signal
// that ended it. Handlers are in place while a StopSignals object lives; the request itself
// outlasts the object.
class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, IsRememberedAndDoesNotKill) {
  const int signal = GetParam();
  EXPECT_EXIT(
      {
        StopSignals signals;
        const bool before = StopSignals::requested();
        std::raise(signal);
        std::exit(!before && StopSignals::requested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Reaching exit(0) would fail the test: the second raise must end the child by that same signal.
TEST_P(StopSignal, ASecondOneKills) {
  const int signal = GetParam();
  EXPECT_EXIT(
      {
        StopSignals signals;
        std::raise(signal);
        std::raise(signal);
        std::exit(0);
      },
      ::testing::KilledBySignal(signal), "");
}

// The inner block destroys StopSignals first, so endAsRequested() comes after the clean-up and the
// parent still sees a death by signal.
TEST_P(StopSignal, EndsTheProgramByItselfOnceTheRunHasCleanedUp) {
  const int signal = GetParam();
  EXPECT_EXIT(
      {
        {
          StopSignals signals;
          std::raise(signal);
        }
        StopSignals::endAsRequested();
        std::exit(0);
      },
      ::testing::KilledBySignal(signal), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

// Started under nohup, a hang-up is no request: the terminal going away leaves the run alone.
TEST(StopSignals, AHangUpIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        StopSignals signals;
        std::raise(SIGHUP);
        std::exit(StopSignals::requested() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The code 3 shows that the program's own exit was reached.
TEST(StopSignals, WithoutARequestTheProgramGoesOnToItsOwnEnd) {
  EXPECT_EXIT(
      {
        { StopSignals signals; }
        StopSignals::endAsRequested();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(StopSignals, CutsASleepShort) {
  EXPECT_EXIT(
      {
        StopSignals signals;
        const pthread_t sleeper = ::pthread_self();
        std::thread sender([sleeper] {
          // Gives the main thread time to enter sleepUntil before the signal is sent to it.
          std::this_thread::sleep_for(50ms);
          ::pthread_kill(sleeper, SIGINT);
        });
        const auto begin = Clock::now();
        const bool slept = sleepUntil(begin + 10s);
        const bool quick = Clock::now() - begin < 2s;
        sender.join();
        std::exit(!slept && quick && StopSignals::requested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A request that reaches another thread, as a signal to the process may, still ends a wait on
// descriptors that has no timeout of its own: the wait watches the request's descriptor too.
TEST(StopSignals, WakeAWaitOnDescriptorsFromAnyThread) {
  EXPECT_EXIT(
      {
        StopSignals signals;
        std::thread sender([] {
          std::this_thread::sleep_for(50ms);
          std::raise(SIGTERM);  // handled on this thread, not the waiting one
        });
        const auto begin = Clock::now();
        waitForEvents(-1, StopSignals::wakeDescriptor(), begin + 10s);
        const bool quick = Clock::now() - begin < 2s;
        sender.join();
        std::exit(quick && StopSignals::requested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

volatile std::sig_atomic_t ownHandlerRan = 0;
extern "C" void ownHandler(int) {
  ownHandlerRan = 1;
}

// ownHandler is installed first, so it must get the later SIGTERM, and no request may be noted.
TEST(StopSignals, PutsThePreviousHandlersBack) {
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, ownHandler);
        { StopSignals signals; }
        std::raise(SIGTERM);
        std::exit(ownHandlerRan == 1 && !StopSignals::requested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kestrum
