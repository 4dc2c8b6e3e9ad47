// The data set's failures in the program's words: every place looked in, what is missing.
#include "app/failure_help.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(FailureHelp, NoDataSetNamesEveryPlaceOnALineOfItsOwnAndWhatToDo) {
  // The place "." is put in words, as the folder the program was started in, while the other
  // places are printed as they are. Each stands on its own line, indented by four spaces.
  const std::string text =
      noDataSetHelp({".", "/home/p/.local/share/kestrum", "/usr/share/kestrum"});
  // The whole text is compared, so a change to its order, line breaks or indentation shows here.
  // The remedy comes from dataSetRemedy() itself and can be reworded without touching this test.
  EXPECT_EQ(text,
            "kestrum found no data set (the game's files da1.dat to da6.dat).\n"
            "It looked for da5.dat in:\n"
            "    the folder kestrum was started in\n"
            "    /home/p/.local/share/kestrum\n"
            "    /usr/share/kestrum\n\n" +
                dataSetRemedy());
  // The comparison above would hold for any remedy, even an empty one, so the option's name is
  // checked separately.
  EXPECT_NE(dataSetRemedy().find("--data DIR"), std::string::npos);
}

// An XDG_DATA_DIRS of 6,000 entries made a message of 155 kB, in the box and on standard error.
TEST(FailureHelp, NoDataSetNamesTwelvePlacesAndCountsTheRest) {
  std::vector<std::string> places;
  places.reserve(6000);
  // The places are /d0/kestrum to /d5999/kestrum. Twelve are shown, /d0 to /d11, which leaves 6000
  // - 12 = 5988 to count.
  for (int i = 0; i < 6000; ++i) places.push_back("/d" + std::to_string(i) + "/kestrum");
  const std::string text = noDataSetHelp(places);
  // The match runs across the line break, so the count must come directly after the twelfth place.
  EXPECT_NE(text.find("    /d11/kestrum\n    and 5988 more\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("/d12/"), std::string::npos);
  EXPECT_LT(text.size(), 1000u);
  const std::string line = placesInOneLine(places);
  // The first 22 characters are 11 of the first place, 2 of the separator and 9 of the second
  // place.
  EXPECT_EQ(line.substr(0, 22), "/d0/kestrum, /d1/kestr");
  EXPECT_TRUE(line.ends_with("/d11/kestrum and 5988 more")) << line;
  // Here "." stays as it is, unlike in the list above, and the control byte 0x1B becomes the four
  // characters \x1B, with capital hex digits.
  EXPECT_EQ(placesInOneLine({".", "/a\x1b"}), "., /a\\x1B");
}

TEST(FailureHelp, AnIncompleteDataSetNamesWhatItLacks) {
  struct Case {
    std::vector<std::string> missing;
    const char* names;
  };
  // One, two and three names cover the joining: none, "and" alone, then a comma with "and" before
  // the last.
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
  // An empty list means that no file is missing, so the text speaks of an error and offers damage
  // only as a possibility.
  const std::string text = dataSetHelp("/games/kestrum", {});
  EXPECT_TRUE(text.starts_with(
      "The game stopped on an error while playing the data set in\n    /games/kestrum\n"))
      << text;
  EXPECT_NE(text.find("damaged"), std::string::npos);
}

TEST(FailureHelp, AFailedDataFileIsNamedWithWhatIsWrongAndWhatToDo) {
  struct Case {
    const char* file;
    ErrorCode code;
    const char* what;
    const char* remedy;
  };
  // The words depend on the file as well as the code: da5.dat and da6.dat fail with the same
  // pathFileAccessError but are described differently.
  const Case cases[] = {
      {"da3.dat", ErrorCode::fileNotFound, "is missing.", "Copy it there"},
      {"da2.dat", ErrorCode::badFileMode, "is damaged: it ends before the picture",
       "Install the data set again"},
      {"da5.dat", ErrorCode::pathFileAccessError, "cannot be read (not a plain file",
       "Make it a readable file"},
      {"da6.dat", ErrorCode::pathFileAccessError, "cannot be read or made", "Make it a readable"},
      {"da1.dat", ErrorCode::pathNotFound, "cannot be reached: a folder on its way is gone",
       "Install the data set"},
      {"da4.dat", ErrorCode::deviceIoError, "could not be read.", "Install the data set again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto box = dataFileHelp("/games/kestrum", c.file, c.code);
    // The result is dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->starts_with(std::string(c.file) + " of the data set in\n    /games/kestrum\n" +
                                 c.what))
        << *box;
    // The blank line in the match makes the remedy start a paragraph of its own.
    EXPECT_NE(box->find(std::string("\n\n") + c.remedy), std::string::npos) << *box;
    EXPECT_NE(box->find("--data DIR"), std::string::npos);
    const auto line = dataFileLine("/games/kestrum", c.file, c.code);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->starts_with(std::string(c.file) + " of the data set in '/games/kestrum' "))
        << *line;
    EXPECT_EQ(line->find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(line->ends_with("start kestrum with --data DIR")) << *line;
  }
}

TEST(FailureHelp, OnlyTheDataSetsOwnFilesOfAFoundDataSetAreNamed) {
  // A file of another kind (a recording, a dump), or none: the words on the data set stand.
  EXPECT_FALSE(dataFileHelp("/games/kestrum", "", ErrorCode::fileNotFound));
  EXPECT_FALSE(dataFileHelp("/games/kestrum", "keys.txt", ErrorCode::fileNotFound));
  // The name is matched by case: badFileMode gives a line for da2.dat, but none for DA2.DAT.
  EXPECT_FALSE(dataFileLine("/games/kestrum", "DA2.DAT", ErrorCode::badFileMode));
  // No data set found: the places searched say more than one file's name.
  EXPECT_FALSE(dataFileHelp("", "da5.dat", ErrorCode::fileNotFound));
  EXPECT_FALSE(dataFileLine("", "da5.dat", ErrorCode::fileNotFound));
}

TEST(FailureHelp, ThePlaceInTheLineIsQuotedAndPrintable) {
  const auto line = dataFileLine("/tmp/a\nb\x1b", "da2.dat", ErrorCode::badFileMode);
  ASSERT_TRUE(line);
  // The escape for the line break is \x0A, and the b after it is the path's own letter. Left raw,
  // that byte would split the line in two.
  EXPECT_NE(line->find("'/tmp/a\\x0Ab\\x1B'"), std::string::npos) << *line;
}

// The page names the same failures in the same words; its remedy is its button, not --data.
TEST(FailureHelp, ThePageSaysTheSameWithItsOwnRemedy) {
  struct Case {
    std::vector<std::string> missing;
    const char* start;
    const char* remedy;
  };
  const Case cases[] = {
      {{"da5.dat"},
       "The data set in\n    http://x/data/\nlacks da5.dat.\n\n",
       "Reload the page, check its address, or\nchoose da1.dat to da6.dat with Data set"},
      {{},
       "The game stopped on an error while playing the data set in\n    http://x/data/\n\n",
       "If one of its files is damaged, reload the page, or\nchoose da1.dat to da6.dat"},
  };
  for (const auto& c : cases) {
    const std::string page = dataSetHelp("http://x/data/", c.missing, DataSetChoice::page);
    // Without the third argument the desktop's remedy is used. Both texts must begin alike, up to
    // the blank line before the remedy.
    const std::string desktop = dataSetHelp("http://x/data/", c.missing);
    EXPECT_TRUE(page.starts_with(c.start)) << page;
    EXPECT_TRUE(desktop.starts_with(c.start)) << desktop;
    EXPECT_NE(page.find(c.remedy), std::string::npos) << page;
    EXPECT_NE(page.find("drop them on the page"), std::string::npos) << page;
    EXPECT_EQ(page.find("--data"), std::string::npos) << page;
  }
}

TEST(FailureHelp, APlaceIsShownPrintableOnOneLine) {
  // The box has line breaks of its own, so one inside the path must be escaped or the place would
  // seem to end early.
  const std::string text = dataSetHelp("/tmp/a\nb\x1b", {"da5.dat"});
  EXPECT_NE(text.find("    /tmp/a\\x0Ab\\x1B\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrum
