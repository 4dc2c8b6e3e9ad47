// Key scripts and options that cannot be used: one clear message that names the problem, exit
// status 2, and nothing of the game runs (no dump, no palette file created).
#include <functional>

#include "e2e/reliability/sandbox.h"

namespace kestrum::test_support {
namespace {

namespace fs = std::filesystem;

// Starts the game with key scripts and options that it must refuse, and checks the exit status,
// the message and the absence of new files. Each row carries a function instead of finished
// arguments, because the paths exist only once the test has made its sandbox. The test lists the
// data directory, calls that function, puts the result behind two valid dump options and runs the
// game. Simple rows get their function from a helper, and the others write their own lambda.
struct BadInput {
  std::string name;
  // Prepares the sandbox and gives the run's arguments.
  std::function<std::vector<std::string>(const Sandbox&)> arguments;
  // Searched for as a part of the error text, so a row may give just the piece that matters, such
  // as "not '-70'".
  std::string message;  // what the message must say
  // Set where the case rests on permission bits, which do not hold back root.
  bool unprivileged = false;
};

// Lies outside the data directory, whose listing must be the same before and after the run.
fs::path keys(const Sandbox& sandbox) {
  return sandbox.out() / "keys";
}

// A run with the key script `text`.
std::function<std::vector<std::string>(const Sandbox&)> script(const std::string& text) {
  // Captures the text by value, since the string given in the table is gone by the time the test
  // calls this.
  return [text](const Sandbox& sandbox) {
    sandbox.putText(keys(sandbox), text);
    return std::vector<std::string>{"--keys", keys(sandbox).string()};
  };
}

std::function<std::vector<std::string>(const Sandbox&)> options(
    const std::vector<std::string>& given) {
  return [given](const Sandbox&) { return given; };
}

// Good lines "POLL x" up to 10 MB; their count in `lines`.
std::string tenMegabytes(std::uint64_t& lines) {
  std::string text;
  // The lines of one to six digits, 999999 of them, take 8888886 bytes. Lines of seven digits take
  // 10 bytes each, so 111112 more pass the limit, and the count ends at 1111111.
  lines = 0;
  while (text.size() < 10'000'000) text += std::to_string(++lines) + " x\n";
  return text;
}

std::string tenMegabytesOf(char c) {
  std::string text;
  text.resize(10'000'000, c);
  return text;
}

const std::vector<BadInput>& badInputs() {
  // Built at the first call and kept, so the reference stays valid. Copying a row copies what its
  // function captured, which for TenMegabyteWord is the whole text.
  static const std::vector<BadInput> inputs{
      // Key scripts.
      {"TenMegabyteWord", script(tenMegabytesOf('7') + "0 J\n"),
       "line 1: poll number '77777777777777777777777777777777'... is too large"},
      {"TenMegabyteScriptFaultyAtItsEnd",
       [](const Sandbox& sandbox) {
         std::uint64_t lines = 0;
         std::string text = tenMegabytes(lines);
         text += "5 J\n";
         sandbox.putText(keys(sandbox), text);
         return std::vector<std::string>{"--keys", keys(sandbox).string()};
       },
       "line 1111112: poll 5 comes after poll 1111111"},
      {"PollBeyond64Bits", script("1 J\n18446744073709551616 J\n"),
       "line 2: poll number '18446744073709551616' is too large"},
      {"NegativePoll", script("-3 J\n"), "line 1: '-3' is not a poll number"},
      {"NonNumericPoll", script("1 J\n\nabc 8\n"), "line 3: 'abc' is not a poll number"},
      {"FractionalPoll", script("1.5 8\n"), "line 1: '1.5' is not a poll number"},
      {"PollZero", script("0 J\n"), "line 1: poll numbers count from 1"},
      {"UnknownKeyName", script("1 J\n2 banana\n"), "line 2: unknown key 'banana'"},
      {"CharacterCodeTooLarge", script("4 0x100\n"), "line 1: unknown key '0x100'"},
      {"ControlBytesInTheScript", script("1 8\n2 \x01\xff\n"), "line 2: unknown key '\\x01\\xFF'"},
      {"KeyMissing", script("# a comment\n7\n"), "line 2: a key is missing after the poll number"},
      {"TwoKeysOnALine", script("1 J K\n"), "line 1: more than one key on the line"},
      {"LinesOutOfOrder", script("10 J\n# then\n5 8\n"), "line 3: poll 5 comes after poll 10"},
      {"MissingScript", options({"--keys", "no-such-script"}),
       "cannot read key script 'no-such-script': No such file or directory"},
      {"ScriptIsADirectory",
       [](const Sandbox& sandbox) {
         // The path differs from run to run, so the expected text starts at the quote that closes
         // it.
         return std::vector<std::string>{"--keys", sandbox.out().string()};
       },
       "': Is a directory"},
      {"UnreadableScript",
       [](const Sandbox& sandbox) {
         sandbox.putText(keys(sandbox), "1 J\n");
         fs::permissions(keys(sandbox), fs::perms::none);
         return std::vector<std::string>{"--keys", keys(sandbox).string()};
       },
       "': Permission denied", true},
      // Options.
      {"ScaleZero", options({"--scale", "0"}),
       "--scale wants a whole number from 1 to 16, not '0'"},
      {"FpsZero", options({"--fps", "0"}),
       "--fps wants display or a whole number from 1 to 1000, not '0'"},
      {"AbsurdFps", options({"--fps=1000000"}),
       "--fps wants display or a whole number from 1 to 1000"},
      {"FpsBeyond64Bits", options({"--fps", "99999999999999999999999"}),
       "not '99999999999999999999999'"},
      {"NegativeFps", options({"--fps", "-70"}), "not '-70'"},
      {"StopAfterMinusOne", options({"--stop-after", "-1"}),
       "--stop-after wants a whole number from 0 to 18446744073709551614, not '-1'"},
      {"StopAfterNotANumber", options({"--stop-after", "ten"}), "not 'ten'"},
      {"DumpAtPollZero", options({"--dump-at", "0:x.png"}), "--dump-at wants a whole number"},
      {"DumpAtWithoutFile", options({"--dump-at", "12"}), "--dump-at wants POLL:FILE, not '12'"},
      {"KeysWithoutValue", options({"--keys"}), "--keys wants a value"},
      {"UnknownOption", options({"--turbo"}), "unknown option '--turbo'"},
  };
  return inputs;
}

void PrintTo(const BadInput& given, std::ostream* out) {
  *out << given.name;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, OneMessageExitTwoAndNothingRuns) {
  const BadInput& input = GetParam();
  if (input.unprivileged) KESTRUM_REQUIRE_UNPRIVILEGED();
  Sandbox sandbox(input.unprivileged);
  sandbox.writeDataSet(false);
  // Has to be taken before the run. It compares names, so it shows files added or removed, not
  // changed contents.
  const auto namesBefore = listDirectory(sandbox.data());
  // The dumps come first: the bad input must be refused whatever follows it.
  std::vector<std::string> arguments{"--dump-at", "1:" + (sandbox.out() / "first.png").string(),
                                     "--dump-end", (sandbox.out() / "end.png").string()};
  // This call may write the key script, so it must come before the run.
  const auto given = input.arguments(sandbox);
  arguments.insert(arguments.end(), given.begin(), given.end());

  const RunResult run = sandbox.run(arguments, RunSettings().asNobody(input.unprivileged));

  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(input.message), std::string::npos) << run.err;
  // One message line and the pointer to --help, nothing else.
  EXPECT_TRUE(run.err.starts_with("kestrum: ")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  // This text holds both of the line breaks counted above, so the message before it is a single
  // line, even when the input it quotes is odd.
  EXPECT_NE(run.err.find("\nTry 'kestrum --help' for more information.\n"), std::string::npos);
  // Keeps a refused value from being echoed whole, as the ten-megabyte poll number would be.
  EXPECT_LT(run.err.size(), 300u);
  // Asked for at poll 1, so a game that got as far as its first key poll would show here.
  EXPECT_FALSE(fs::exists(sandbox.out() / "first.png"));
  EXPECT_FALSE(fs::exists(sandbox.out() / "end.png"));
  EXPECT_EQ(listDirectory(sandbox.data()), namesBefore);  // no da6.dat either
}

// The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(BadInput, BadInputTest, ::testing::ValuesIn(badInputs()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestrum::test_support
