// Sleeping to a deadline on the monotonic clock, and what a signal does to the sleep.
#include "os/clock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <thread>

namespace kestrum {
namespace {

using namespace std::chrono_literals;

TEST(SleepUntil, ReturnsAtOnceForATimeThatHasPassed) {
  const auto begin = Clock::now();
  EXPECT_TRUE(sleepUntil(begin - 1s));
  // Not the second that is past, nor any sleep: bounded loosely, for a busy machine.
  EXPECT_LT(Clock::now() - begin, 500ms);
}

extern "C" void ignoreSignal(int) {}

TEST(SleepUntil, ASignalCutsTheSleepShort) {
  struct sigaction action {};
  action.sa_handler = ignoreSignal;  // no SA_RESTART, like the stop signals' handlers
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  const pthread_t sleeper = ::pthread_self();
  std::thread poker([sleeper] {
    std::this_thread::sleep_for(50ms);
    ::pthread_kill(sleeper, SIGUSR1);
  });
  const auto begin = Clock::now();
  const bool slept = sleepUntil(begin + 5s);
  const auto took = Clock::now() - begin;
  poker.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_FALSE(slept);
  EXPECT_LT(took, 1s);
}

}  // namespace
}  // namespace kestrum
