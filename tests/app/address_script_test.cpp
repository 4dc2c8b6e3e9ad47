// The page's scripted run from its address: the keys, the stops and the last poll, and what a
// bad value says.
#include "app/address_script.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum {
namespace {

TEST(AddressScript, KeysStopsAndTheLastPollAreTheDesktopsOptions) {
  ScriptOptions script = addressScript("5 8\n9 n\n", "3,40,3", "50");
  ASSERT_NE(script.keys.next(), nullptr);
  EXPECT_EQ(script.keys.next()->poll, 5u);
  script.keys.take();
  ASSERT_NE(script.keys.next(), nullptr);
  EXPECT_EQ(script.keys.next()->poll, 9u);
  script.keys.take();
  EXPECT_EQ(script.keys.next(), nullptr);
  ASSERT_EQ(script.dumpsAt.size(), 2u);
  EXPECT_EQ(script.dumpsAt.at(3).size(), 2u);
  EXPECT_EQ(script.dumpsAt.at(40).front(), "page");
  EXPECT_EQ(script.stopAfter, 50u);
  EXPECT_FALSE(addressScript("", "", "").stopAfter.has_value());
}

// A bad stop once said "key script, line 0", with the value unquoted and whole (60,000
// characters of it in one case).
TEST(AddressScript, EachBadValueIsNamedQuotedAndCut) {
  const std::string longValue(60000, '9');
  struct Case {
    const char* keys;
    std::string stops, stopAfter;
    std::string said;
  };
  const Case cases[] = {
      {"5 8\n3 2\n", "", "", "key script, line 2: poll 3 comes after poll 5"},
      {"", "3,x", "", "stops: 'x' is not a poll number"},
      {"", "3,,4", "", "stops: '' is not a poll number"},
      {"", "0", "", "stops: '0' is not a poll number"},
      {"", "", "1e3", "stop-after: '1e3' is not a poll number"},
      {"", "", "\x1b[2J", "stop-after: '\\x1B[2J' is not a poll number"},
      {"", longValue, "", "stops: '" + std::string(60, '9') + "'... is not a poll number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    try {
      addressScript(c.keys, c.stops, c.stopAfter);
      ADD_FAILURE() << "accepted";
    } catch (const AddressScriptError& error) {
      EXPECT_EQ(std::string(error.what()), c.said);
    }
  }
}

}  // namespace
}  // namespace kestrum
