// Waiting on a connection with a deadline: its data ends the wait, else the deadline does.
#include "os/event_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <thread>

namespace kestrum {
namespace {

using namespace std::chrono_literals;

// Owns both descriptors, so copying is forbidden: a second destructor would close them again. The
// write end stays open as long as the object lives, so the read end becomes readable only through
// write(), not through a hang-up.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(ends_.data()), 0); }
  ~Pipe() {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int reading() const { return ends_[0]; }
  void write() const { EXPECT_EQ(::write(ends_[1], "x", 1), 1); }

 private:
  std::array<int, 2> ends_{-1, -1};
};

TEST(WaitForEvents, WithNothingToReadItWaitsForTheDeadline) {
  const Pipe connection;
  const auto begin = Clock::now();
  waitForEvents(connection.reading(), begin + 60ms);
  EXPECT_GE(Clock::now() - begin, 60ms);
}

TEST(WaitForEvents, WithoutADescriptorItSleepsToTheDeadline) {
  const auto begin = Clock::now();
  waitForEvents(-1, begin + 30ms);
  EXPECT_GE(Clock::now() - begin, 30ms);
}

TEST(WaitForEvents, DataThatArrivesEndsTheWaitEarly) {
  const Pipe connection;
  std::thread sender([&connection] {
    std::this_thread::sleep_for(20ms);
    connection.write();
  });
  const auto begin = Clock::now();
  // The deadline is far beyond the 5 s bound, so a wait that missed the byte fails the test
  // instead of passing slowly.
  waitForEvents(connection.reading(), begin + 10s);
  sender.join();
  EXPECT_LT(Clock::now() - begin, 5s) << "woken by the data, not the deadline";
}

TEST(WaitForEvents, ADeadlineThatHasPassedReturnsAtOnceEvenWithDataWaiting) {
  const Pipe connection;
  const auto begin = Clock::now();
  // The first call has an empty pipe and the second a byte ready to read; both must return without
  // waiting.
  waitForEvents(connection.reading(), begin - 1s);
  connection.write();
  waitForEvents(connection.reading(), begin - 1s);
  EXPECT_LT(Clock::now() - begin, 1s);
}

}  // namespace
}  // namespace kestrum
