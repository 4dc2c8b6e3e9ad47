// A run-time error on a data file, seen from a terminal: the game's report exactly as without
// one, then a line of the program's own that names the file and says what to do.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/child_process.h"
#include "support/data_set.h"
#include "support/program_run.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Damages one file of a complete data set and runs the game on it twice with the same options,
// first with its output captured, then on a pseudo-terminal. The captured run must give the error
// report alone, and its output becomes the reference for the second. The terminal run must repeat
// that report byte for byte and add one line on the error stream. Each row of the table holds the
// damage and both texts expected from it.
struct Fault {
  const char* name;
  void (*make)(const fs::path& data);
  const char* report;  // the game's message
  // Holds one '%' where the data directory belongs, since that path is known only once the test
  // has its temporary folder.
  const char* words;   // the program's, after the file's name and place
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

const Fault faults[] = {
    {"Da3Missing", [](const fs::path& data) { fs::remove(data / "da3.dat"); }, "File not found",
     "da3.dat of the data set in '%' is missing; copy it there, install the data set again, or "
     "start kestrum with --data DIR"},
    {"Da2CutShort", [](const fs::path& data) { fs::resize_file(data / "da2.dat", 30000); },
     "Bad file mode",
     "da2.dat of the data set in '%' is damaged: it ends before the picture its header "
     "promises; install the data set again, or start kestrum with --data DIR"},
    {"Da5AFolder",
     [](const fs::path& data) {
       // The name must be free before a folder can take it.
       fs::remove(data / "da5.dat");
       fs::create_directory(data / "da5.dat");
     },
     "Path/File access error",
     "da5.dat of the data set in '%' cannot be read (not a plain file, or not this user's to "
     "read); make it a readable file, install the data set again, or start kestrum with --data "
     "DIR"},
};

class DataFileWords : public ::testing::TestWithParam<Fault> {};

TEST_P(DataFileWords, FollowTheReportOnATerminalOnly) {
  const Fault& fault = GetParam();
  test_support::TempDir dir;
  const fs::path data = dir / "data";
  test_support::writeDataFiles(data, test_support::patternDataSet());
  fault.make(data);
  const std::vector<std::string> options = {"--headless", "--data", data.string(), "--stop-after",
                                            "100000"};

  const test_support::RunResult plain = test_support::runKestrum(options, dir.path());
  EXPECT_EQ(plain.exitCode, 0);
  // The match must cover the whole output, so extra text fails too. The report goes into the
  // pattern unescaped, so a new one with characters special to a regex needs escaping.
  EXPECT_TRUE(std::regex_match(
      plain.out, std::regex(std::string("\r\n") + fault.report +
                            " in module KESTRUM  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << plain.out;
  EXPECT_EQ(plain.err, "") << "without a terminal, the report alone";

  test_support::PseudoTerminal terminal;
  test_support::ProcessSetup setup = test_support::kestrumSetup(options, dir.path());
  setup.terminal = &terminal;
  test_support::ChildProcess game(setup);
  ASSERT_EQ(game.waitFor(10000ms), 0) << game.err();
  EXPECT_EQ(terminal.read(200ms), plain.out) << "the report stays byte for byte";
  std::string words = fault.words;
  // A row without '%' would make replace throw std::out_of_range, as find then gives npos.
  words.replace(words.find('%'), 1, data.string());
  EXPECT_EQ(game.err(), "kestrum: " + words + "\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, DataFileWords, ::testing::ValuesIn(faults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum
