// The window's title: the name, the focus pause and a notice that goes after a while.
#include "window/window_title.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(WindowTitle, SaysPausedAndANoticeUntilItsTimeIsUp) {
  WindowTitle title;
  const auto start = Clock::now();
  EXPECT_EQ(title.change(start), std::nullopt) << "the window opens with its name";
  title.setPaused(true);
  EXPECT_EQ(title.change(start), "Kestrum (paused)");
  EXPECT_EQ(title.change(start), std::nullopt) << "given once";
  title.notice("saved kestrum-20260101-120000.png", start);
  EXPECT_EQ(title.change(start), "Kestrum (paused): saved kestrum-20260101-120000.png");
  title.setPaused(false);
  const auto late = start + WindowTitle::noticeTime - std::chrono::milliseconds(1);
  EXPECT_EQ(title.change(late), "Kestrum: saved kestrum-20260101-120000.png");
  EXPECT_EQ(title.change(start + WindowTitle::noticeTime), "Kestrum");
  // While F9's clip runs, paused or not.
  title.setRecording(true);
  EXPECT_EQ(title.change(start + WindowTitle::noticeTime), "Kestrum (recording)");
  title.setPaused(true);
  EXPECT_EQ(title.change(start + WindowTitle::noticeTime), "Kestrum (paused, recording)");
  title.setPaused(false);
  title.setRecording(false);
  // A second notice takes the place of the first, with its own time.
  title.notice("one", start);
  title.notice("two", start + std::chrono::seconds(3));
  EXPECT_EQ(title.text(start + std::chrono::seconds(5)), "Kestrum: two");
}

}  // namespace
}  // namespace kestrum
