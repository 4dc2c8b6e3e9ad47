// The data set's failures in the program's words: every place looked in, what is missing.
#include "app/failure_help.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(FailureHelp, NoDataSetNamesEveryPlaceOnALineOfItsOwnAndWhatToDo) {
  const std::string text =
      noDataSetHelp({".", "/home/p/.local/share/kestrum", "/usr/share/kestrum"});
  EXPECT_EQ(text,
            "kestrum found no data set (the game's files da1.dat to da6.dat).\n"
            "It looked for da5.dat in:\n"
            "    the folder kestrum was started in\n"
            "    /home/p/.local/share/kestrum\n"
            "    /usr/share/kestrum\n\n" +
                dataSetRemedy());
  EXPECT_NE(dataSetRemedy().find("--data DIR"), std::string::npos);
}

// An XDG_DATA_DIRS of 6,000 entries made a message of 155 kB, in the box and on standard error.
TEST(FailureHelp, NoDataSetNamesTwelvePlacesAndCountsTheRest) {
  std::vector<std::string> places;
  places.reserve(6000);
  for (int i = 0; i < 6000; ++i) places.push_back("/d" + std::to_string(i) + "/kestrum");
  const std::string text = noDataSetHelp(places);
  EXPECT_NE(text.find("    /d11/kestrum\n    and 5988 more\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("/d12/"), std::string::npos);
  EXPECT_LT(text.size(), 1000u);
  const std::string line = placesInOneLine(places);
  EXPECT_EQ(line.substr(0, 22), "/d0/kestrum, /d1/kestr");
  EXPECT_TRUE(line.ends_with("/d11/kestrum and 5988 more")) << line;
  EXPECT_EQ(placesInOneLine({".", "/a\x1b"}), "., /a\\x1B");
}

TEST(FailureHelp, AnIncompleteDataSetNamesWhatItLacks) {
  struct Case {
    std::vector<std::string> missing;
    const char* names;
  };
  const Case cases[] = {
      {{"da5.dat"}, "lacks da5.dat."},
      {{"da1.dat", "da6.dat"}, "lacks da1.dat and da6.dat."},
      {{"da2.dat", "da3.dat", "da5.dat"}, "lacks da2.dat, da3.dat and da5.dat."},
  };
  for (const auto& c : cases) {
    const std::string text = dataSetHelp("/games/kestrum", c.missing);
    EXPECT_TRUE(text.starts_with("The data set in\n    /games/kestrum\n" + std::string(c.names)))
        << text;
    EXPECT_NE(text.find("--data DIR"), std::string::npos);
  }
}

TEST(FailureHelp, AWholeDataSetIsNamedForAFailureOfAnotherKind) {
  const std::string text = dataSetHelp("/games/kestrum", {});
  EXPECT_TRUE(text.starts_with(
      "The game stopped on an error while playing the data set in\n    /games/kestrum\n"))
      << text;
  EXPECT_NE(text.find("damaged"), std::string::npos);
}

TEST(FailureHelp, APlaceIsShownPrintableOnOneLine) {
  const std::string text = dataSetHelp("/tmp/a\nb\x1b", {"da5.dat"});
  EXPECT_NE(text.find("    /tmp/a\\x0Ab\\x1B\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrum
