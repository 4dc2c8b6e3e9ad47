// When the game waits for the focus, and whether anything is drawn.
#include "host/focus_pause.h"

#include <gtest/gtest.h>

#include "host/title_hold.h"

namespace kestrum {
namespace {

TEST(FocusPause, WaitsWithoutTheFocusOrWhileHiddenWhenAskedTo) {
  struct Case {
    bool enabled, focused, shown;
    bool paused, hidden;
  };
  // Paused needs the option enabled and either the focus or the window's visibility lost. Hidden
  // follows visibility alone, so the last case is hidden without being paused.
  const Case cases[] = {
      {true, true, true, false, false},   {true, false, true, true, false},
      {true, true, false, true, true},    {true, false, false, true, true},
      {false, false, true, false, false}, {false, true, false, false, true},
  };
  for (const Case& c : cases) {
    FocusPause focus(c.enabled);
    focus.focusChanged(c.focused);
    focus.shownChanged(c.shown);
    // The three flags in the message identify the failing case: 101 is enabled, unfocused and
    // shown.
    EXPECT_EQ(focus.paused(), c.paused) << c.enabled << c.focused << c.shown;
    EXPECT_EQ(focus.hidden(), c.hidden) << c.enabled << c.focused << c.shown;
  }
}

TEST(FocusPause, TheFocusIsTakenAsGivenUntilSaidOtherwise) {
  FocusPause focus(true);
  // Nothing has been reported yet, so a game that never hears about the focus does not wait for
  // it.
  EXPECT_FALSE(focus.paused());
  focus.focusChanged(false);
  focus.focusChanged(true);
  // Getting the focus back ends the pause at once, with no trace of the earlier loss.
  EXPECT_FALSE(focus.paused());
}

TEST(TitleHold, OnlyARunNoScriptDrivesOrWatchesHoldsTheTitle) {
  ScriptOptions plain;
  ScriptOptions dumping;
  // A dump tied to a poll, here 10, is enough to rule the hold out, unlike the dump at the end
  // below.
  dumping.dumpsAt[10].push_back("a.png");
  ScriptOptions stopping;
  stopping.stopAfter = 100;
  ScriptOptions recording;  // recording and a dump at the end watch no poll
  recording.recordFile = "keys.txt";
  recording.dumpEnd = "end.png";
  EXPECT_TRUE(titleHolds(true, false, plain));
  EXPECT_TRUE(titleHolds(true, false, recording));
  // The first argument must be true as well: even plain options do not hold the title without it.
  EXPECT_FALSE(titleHolds(false, false, plain));
  EXPECT_FALSE(titleHolds(true, true, plain)) << "a key script";
  EXPECT_FALSE(titleHolds(true, false, dumping));
  EXPECT_FALSE(titleHolds(true, false, stopping));
}

}  // namespace
}  // namespace kestrum
