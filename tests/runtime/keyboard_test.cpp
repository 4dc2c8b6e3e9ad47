// The keyboard queue, the key poll and the comparison of key texts.
#include <gtest/gtest.h>

#include <string>

#include "runtime/key.h"
#include "runtime/keyboard_queue.h"
#include "runtime/runtime.h"
#include "support/fake_host.h"

namespace kestrum {
namespace {

using namespace std::string_literals;
using test_support::FakeHost;

// Ten rounds of seven put 70 keys through a queue that holds 15, so its start passes the end of
// the ring several times. Both counters run on across rounds, which catches a key lost or repeated
// between them.
TEST(KeyboardQueue, KeysLeaveInTypingOrderAcrossTheWrap) {
  KeyboardQueue queue;
  int typed = 0, taken = 0;
  // Typing and taking in uneven steps walks the ring's start round more than once.
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < 7; ++i)
      ASSERT_TRUE(queue.push(Key::ofCharacter(static_cast<std::uint8_t>('a' + typed++ % 26))));
    for (int i = 0; i < 7; ++i) {
      auto key = queue.take();
      // Stops the test before an empty result is dereferenced.
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->character, 'a' + taken++ % 26);
    }
  }
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.take().has_value());
}

TEST(KeyboardQueue, HoldsFifteenAndDropsWhatIsTypedIntoAFullQueue) {
  KeyboardQueue queue;
  for (int i = 0; i < 15; ++i)
    EXPECT_TRUE(queue.push(Key::ofCharacter(static_cast<std::uint8_t>('A' + i))));
  // A full queue refuses the new key and keeps the old ones, and push reports this by returning
  // false.
  EXPECT_FALSE(queue.push(Key::ofCharacter('!')));
  EXPECT_EQ(queue.size(), 15u);
  EXPECT_EQ(queue.take()->character, 'A');
  EXPECT_TRUE(queue.push(Key::ofCharacter('#')));  // room for one again
  // The first key is gone, so B to O come out next, and the # that took the free place comes last.
  for (int i = 1; i < 15; ++i) EXPECT_EQ(queue.take()->character, 'A' + i);
  EXPECT_EQ(queue.take()->character, '#');
  EXPECT_TRUE(queue.empty());
}

TEST(KeyboardQueue, ClearEmptiesIt) {
  KeyboardQueue queue;
  queue.push(Key::ofCharacter('x'));
  queue.push(Key::extended(72));
  queue.clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.take().has_value());
  // The queue must stay usable after being cleared, with no old key coming out ahead of the new
  // one.
  queue.push(Key::ofCharacter('y'));
  EXPECT_EQ(queue.take()->character, 'y');
}

// Polls against a host that types the given keys before the given polls.
std::vector<KeyText> poll(std::map<std::uint64_t, std::vector<Key>> typed, int polls) {
  // The host is declared before the runtime that refers to it, so it is destroyed after it. The
  // keys of the map are poll numbers starting at 1.
  FakeHost host;
  host.typedBeforePoll = std::move(typed);
  Runtime runtime(host);
  std::vector<KeyText> texts;
  texts.reserve(static_cast<std::size_t>(polls));
  for (int i = 0; i < polls; ++i) texts.push_back(runtime.pollKey());
  return texts;
}

TEST(PollKey, OneKeyPerPollInTypingOrderThenEmpty) {
  EXPECT_EQ(poll({{1, {Key::ofCharacter('8'), Key::ofCharacter('2')}}}, 3),
            (std::vector<KeyText>{"8", "2", ""}));
  EXPECT_EQ(poll({}, 2), (std::vector<KeyText>{"", ""}));
  // A key typed before the second poll is not seen by the first, which returns the empty text at
  // once.
  EXPECT_EQ(poll({{2, {Key::ofCharacter('j')}}, {3, {Key::ofCharacter('n')}}}, 4),
            (std::vector<KeyText>{"", "j", "n", ""}));
}

TEST(PollKey, ExtendedKeysAreCodeZeroThenTheScanCode) {
  const auto texts = poll({{1, {Key::extended(72), Key::extended(80), Key::extended(133)}}}, 3);
  // The s suffix keeps the length of the literal. As a plain C string it would end at the leading
  // zero and compare as empty.
  EXPECT_EQ(texts[0], "\0\x48"s);
  EXPECT_EQ(texts[1], "\0\x50"s);
  EXPECT_EQ(texts[2], "\0\x85"s);
  EXPECT_EQ(texts[0].size(), 2u);
  EXPECT_NE(texts[0], "8");  // the arrow keys are not the digits
  EXPECT_NE(texts[1], "2");
}

// Code 3 comes through as an ordinary character, unlike the break key, which the poll drops.
TEST(PollKey, CtrlCIsTheCharacterThree) {
  EXPECT_EQ(poll({{1, {Key::ofCharacter(3)}}}, 1), (std::vector<KeyText>{"\x03"}));
}

// Dropping a break key does not use up a poll: the second poll passes over two of them and still
// returns 2. If nothing follows the break key, the result is empty.
TEST(PollKey, CtrlBreakIsDroppedAndThePollGoesOnToTheNextKey) {
  EXPECT_EQ(poll({{1,
                   {Key::breakKey(), Key::ofCharacter('8'), Key::breakKey(), Key::breakKey(),
                    Key::ofCharacter('2')}}},
                 3),
            (std::vector<KeyText>{"8", "2", ""}));
  EXPECT_EQ(poll({{1, {Key::breakKey()}}}, 1), (std::vector<KeyText>{""}));
}

// The sixteen keys are all typed before the first poll, so the queue of 15 loses the last one, p,
// and the sixteenth poll finds nothing.
TEST(PollKey, SixteenthKeyTypedBeforeAPollIsLost) {
  std::vector<Key> keys;
  std::vector<KeyText> expected;
  for (int i = 0; i < 16; ++i) {
    keys.push_back(Key::ofCharacter(static_cast<std::uint8_t>('a' + i)));
    if (i < 15) expected.push_back(std::string(1, static_cast<char>('a' + i)));
  }
  expected.push_back("");
  EXPECT_EQ(poll({{1, keys}}, 16), expected);
}

TEST(PollKey, HostSeesEveryPollNumberedFromOneWithWhatItTook) {
  FakeHost host;
  host.typedBeforePoll = {{2, {Key::ofCharacter('8'), Key::breakKey()}}};
  Runtime runtime(host);
  for (int i = 0; i < 4; ++i) runtime.pollKey();
  // The break key stays in the queue after poll 2 takes the 8. Poll 3 drops it and reports the
  // empty text, so the host does not see it as a key.
  const std::vector<std::pair<std::uint64_t, KeyText>> expected{
      {1, ""}, {2, "8"}, {3, ""}, {4, ""}};
  EXPECT_EQ(host.taken, expected);
  EXPECT_EQ(runtime.pollsServed(), 4u);
}

TEST(PollUntilKey, PollsAsALoopOfPollsWouldWhenTheHostSleepsThroughNone) {
  FakeHost host;
  host.typedBeforePoll = {{3, {Key::breakKey()}}, {5, {Key::ofCharacter('x')}}};
  Runtime runtime(host);
  EXPECT_EQ(runtime.pollUntilKey(), "x");
  const std::vector<std::pair<std::uint64_t, KeyText>> expected{
      {1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, "x"}};
  EXPECT_EQ(host.taken, expected);
  // The host is asked before each poll that would find the queue empty, and is given the number of
  // that poll. The break key typed before poll 3 is dropped there, so the loop goes on.
  EXPECT_EQ(host.waitedFrom, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
}

TEST(PollUntilKey, ThePollsTheHostSleptThroughCountAndTheKeyIsTakenByTheNext) {
  FakeHost host;
  // The first sleep ends without a key (the window was uncovered), the second with one.
  host.whileWaiting = [](std::uint64_t poll, KeyboardQueue& keys) -> std::uint64_t {
    if (poll == 1) return 9;
    keys.push(Key::ofCharacter('j'));
    return 30;
  };
  Runtime runtime(host);
  EXPECT_EQ(runtime.pollUntilKey(), "j");
  // The first sleep covers polls 1 to 9, so poll 10 is made and finds nothing. The second starts
  // from 11 and covers 30 more, up to 40, which leaves the key to poll 41.
  EXPECT_EQ(host.waitedFrom, (std::vector<std::uint64_t>{1, 11}));
  // Only the polls made are seen, numbered as if all had been: a recording writes "41 j".
  const std::vector<std::pair<std::uint64_t, KeyText>> expected{{10, ""}, {41, "j"}};
  EXPECT_EQ(host.taken, expected);
  EXPECT_EQ(runtime.pollsServed(), 41u);
}

TEST(PollUntilKey, AKeyAlreadyWaitingIsTakenWithoutAskingTheHostToSleep) {
  FakeHost host;
  // Were the host asked by mistake, the poll count would jump by 100.
  host.whileWaiting = [](std::uint64_t, KeyboardQueue&) -> std::uint64_t { return 100; };
  Runtime runtime(host);
  runtime.keyboard().push(Key::ofCharacter('n'));
  EXPECT_EQ(runtime.pollUntilKey(), "n");
  EXPECT_TRUE(host.waitedFrom.empty());
  EXPECT_EQ(runtime.pollsServed(), 1u);
  // A queue holding Ctrl-Break alone: the poll drops it, and only then is the host asked.
  runtime.keyboard().push(Key::breakKey());
  // Poll 2 drops the break key, then the host sleeps through 100 polls from number 3, that is 3 to
  // 102. The J must therefore be typed before poll 103.
  host.typedBeforePoll = {{103, {Key::ofCharacter('J')}}};
  EXPECT_EQ(runtime.pollUntilKey(), "J");
  EXPECT_EQ(host.waitedFrom, (std::vector<std::uint64_t>{3}));
  EXPECT_EQ(runtime.pollsServed(), 103u);
}

}  // namespace
}  // namespace kestrum
