// What a player who started the game from the desktop (no terminal) is told in a box: each
// failure in the program's own words before the game's report, readable, over a window that is
// drawn; and a box never holds the program when it is asked to end.
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "e2e/window/window_fixture.h"

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// The three titles are compared exactly, both with the window names that xwininfo prints and with
// the copy of the boxes' text, so a change of wording in the program must be made here too.
constexpr const char* runTimeErrorTitle = "Kestrum: run-time error";
constexpr const char* cannotStartTitle = "Kestrum: cannot start";
constexpr const char* settingsTitle = "Kestrum: settings";

class DesktopBox : public WindowTest {
 public:
  // The lambdas in the failures table are not members of the fixture, so they take its directories
  // from these two methods.
  std::filesystem::path dataPath() const { return data.path(); }
  std::filesystem::path homePath() const { return home.path(); }

  // A start from the desktop: no terminal, and no --data unless the options give it.
  std::unique_ptr<ChildProcess> startFromTheDesktop(const std::vector<std::string>& options,
                                                    const EnvironmentChanges& more = {}) {
    ProcessSetup setup = windowSetup(options);
    setup.argv.erase(setup.argv.begin() + 1, setup.argv.begin() + 3);  // windowSetup's --data
    if (program) setup.argv.front() = program->string();
    withBoxCopy(setup);
    setup.environment.insert(setup.environment.end(), more.begin(), more.end());
    return std::make_unique<ChildProcess>(setup);
  }

  // Each box's title and text copied to `boxes` by the tests' own library, preloaded.
  void withBoxCopy(ProcessSetup& setup) const {
    setup.environment.push_back({"LD_PRELOAD", KESTRUM_BOX_COPY_PRELOAD});
    setup.environment.push_back({"KESTRUM_TEST_BOX_COPY", (home / "boxes").string()});
    // A sanitized game wants its run-time first of all libraries; the preloaded one comes first.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setup.environment.push_back(
        {"ASAN_OPTIONS", std::string(asan == nullptr ? "" : asan) + ":verify_asan_link_order=0"});
  }

  // The box with this title, found by it (SDL names it in UTF-8 only, which xwininfo reads).
  std::optional<unsigned long> box(const std::string& title) {
    std::istringstream tree(display.tool("xwininfo -root -tree"));
    for (std::string line; std::getline(tree, line);) {
      // The quotes make the whole name match, so a search for "Kestrum" would not stop at
      // "Kestrum: settings".
      if (line.find("\"" + title + "\"") != std::string::npos) {
        // The window's id is the first hexadecimal number on the line. stoul accepts the 0x and
        // stops at the space after the digits, so a line starting 0x1e00007 gives 31457287.
        return std::stoul(line.substr(line.find("0x")), nullptr, 16);
      }
    }
    return std::nullopt;
  }
  // Looks every 100 ms and returns as soon as the box is there. After 20 s it gives nullopt, which
  // a caller must check before using the id.
  std::optional<unsigned long> waitForBox(const std::string& title) {
    for (const auto deadline = Clock::now() + milliseconds(20000); Clock::now() < deadline;) {
      if (const auto found = box(title)) return found;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return std::nullopt;
  }
  // True at the first look that finds no such box, within 3 s. A box that was not yet shown counts
  // as gone too, so wait for it with waitForBox() first.
  bool boxGoes(const std::string& title) {
    for (const auto deadline = Clock::now() + milliseconds(3000); Clock::now() < deadline;) {
      if (!box(title)) return true;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return false;
  }

  // Every box shown so far: its title, then its text.
  std::string boxesShown() {
    // If the program wrote no copy, the file does not open and the result is an empty string, not
    // an error. The terminal test at the end relies on that.
    std::ifstream file(home / "boxes");
    return {std::istreambuf_iterator<char>(file), {}};
  }

  // A copy of the game with its window module, away from the build tree and its data set.
  void copyTheGame() {
    const std::filesystem::path built = KESTRUM_BINARY;
    std::filesystem::create_directories(home / "bin");
    for (const char* name : {"kestrum", "kestrum-window.so"}) {
      // copy_file throws if the target already exists, so this can run once for a given home
      // directory.
      std::filesystem::copy_file(built.parent_path() / name, home / "bin" / name);
    }
    // From here on startFromTheDesktop() puts this path in place of the built program's.
    program = home / "bin/kestrum";
  }

  void writeConfig(const std::string& text) {
    std::filesystem::create_directories(home / "config/kestrum");
    writeTextFile(home / "config/kestrum/kestrum.conf", text);
  }

  std::optional<std::filesystem::path> program;  // the copy's, else the built one
};

// `parts` are in `text`, each after the one before.
::testing::AssertionResult saysInOrder(const std::string& text,
                                       const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const auto& part : parts) {
    const std::size_t found = text.find(part, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "no '" << part << "' (after what came before) in\n"
                                           << text;
    }
    // Continuing past the match means one occurrence cannot serve two parts. In "abab" the parts
    // "ab", "ab" are found at 0 and 2, and a third "ab" fails.
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

// Dark text on a light ground, as a desktop's dialogs have it.
::testing::AssertionResult readable(const RgbImage& box) {
  std::size_t light = 0;
  std::size_t dark = 0;
  for (const Rgb8& pixel : box.pixels) {
    const int sum = pixel.red + pixel.green + pixel.blue;
    // The three channels are judged by their sum: light from 690 up, dark up to 120. Pure red,
    // with 255, is neither.
    light += sum >= 3 * 230 ? 1 : 0;
    dark += sum <= 3 * 40 ? 1 : 0;
  }
  // An empty capture would fail the next test as well, having no dark pixels; this gives it a
  // clearer message.
  if (box.pixels.empty()) return ::testing::AssertionFailure() << "nothing captured";
  // At least half the pixels must be light, which an undrawn black box fails, and at least 200
  // dark, which a blank white box fails. A box of 400 by 200 needs 40000 light ones.
  if (light * 2 < box.pixels.size() || dark < 200) {
    return ::testing::AssertionFailure()
           << light << " light and " << dark << " dark pixels of " << box.pixels.size();
  }
  return ::testing::AssertionSuccess();
}

struct Failure {
  const char* name;
  std::function<void(DesktopBox&)> prepare;
  std::function<std::vector<std::string>(DesktopBox&)> options;
  const char* title;
  std::function<std::vector<std::string>(DesktopBox&)> says;  // in this order
  const char* written;  // on standard output or error, as it always was
  int status;           // once the box is closed
  bool windowClosed;    // the game's window opened, and has closed before the box
};

// googletest calls this to show the parameter; without it, it would print the struct's raw bytes.
void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.name;
}

const Failure failures[] = {
    {"NoDataSetAnywhere", [](DesktopBox& t) { t.copyTheGame(); },
     [](DesktopBox&) { return std::vector<std::string>{"--no-title"}; }, runTimeErrorTitle,
     [](DesktopBox& t) {
       return std::vector<std::string>{"kestrum found no data set",
                                       "It looked for da5.dat in:",
                                       "the folder kestrum was started in",
                                       (t.homePath() / "data-home/kestrum").string(),
                                       "Install the data set, or start kestrum with --data DIR",
                                       "The game's report:\nFile not found in module KESTRUM",
                                       "The game has ended."};
     },
     "kestrum: no data set found", 0, true},
    {"AFileOfTheDataSetMissing",
     [](DesktopBox& t) { std::filesystem::remove(t.dataPath() / "da5.dat"); },
     [](DesktopBox& t) {
       return std::vector<std::string>{"--no-title", "--data", t.dataPath().string()};
     },
     runTimeErrorTitle,
     [](DesktopBox& t) {
       return std::vector<std::string>{
           "da5.dat of the data set in\n    " + t.dataPath().string() + "\nis missing.",
           "Copy it there", "--data DIR", "The game's report:\nFile not found",
           "The game has ended."};
     },
     "File not found in module KESTRUM", 0, true},
    {"APictureCutShort",
     [](DesktopBox& t) { std::filesystem::resize_file(t.dataPath() / "da2.dat", 30000); },
     [](DesktopBox& t) {
       return std::vector<std::string>{"--no-title", "--data", t.dataPath().string()};
     },
     runTimeErrorTitle,
     [](DesktopBox& t) {
       return std::vector<std::string>{
           "da2.dat of the data set in\n    " + t.dataPath().string() + "\nis damaged",
           "Install the data set again", "--data DIR", "The game's report:\nBad file mode",
           "The game has ended."};
     },
     "Bad file mode in module KESTRUM", 0, true},
    {"ADataDirectoryThatIsNotThere", [](DesktopBox&) {},
     [](DesktopBox&) {
       return std::vector<std::string>{"--data", "/nonexistent"};
     },
     cannotStartTitle,
     [](DesktopBox&) {
       return std::vector<std::string>{"cannot use data directory '/nonexistent'",
                                       "Install the data set, or start kestrum with --data DIR"};
     },
     "kestrum: cannot use data directory '/nonexistent'", 2, false},
    {"AnUnknownOption", [](DesktopBox&) {},
     [](DesktopBox&) { return std::vector<std::string>{"--no-such-option"}; }, cannotStartTitle,
     [](DesktopBox&) {
       return std::vector<std::string>{"unknown option '--no-such-option'", "kestrum --help"};
     },
     "kestrum: unknown option '--no-such-option'", 2, false},
};

class EachFailure : public DesktopBox, public ::testing::WithParamInterface<Failure> {};

TEST_P(EachFailure, IsExplainedInABoxThatIsReadableUntilClosed) {
  const Failure& failure = GetParam();
  failure.prepare(*this);
  // A window never drawn would show this grey, what lies beneath it.
  display.tool("xsetroot -solid grey");
  // No data set in the desktop's places either.
  auto game = startFromTheDesktop(failure.options(*this),
                                  {{"XDG_DATA_HOME", (home / "data-home").string()},
                                   {"XDG_DATA_DIRS", (home / "data-dirs").string()}});
  const auto shown = waitForBox(failure.title);
  ASSERT_TRUE(shown) << game->err();
  EXPECT_TRUE(saysInOrder(boxesShown(), {failure.title}));
  EXPECT_TRUE(saysInOrder(boxesShown(), failure.says(*this)));
  EXPECT_TRUE(readable(display.capture(*shown)));
  if (failure.windowClosed) {
    // The box has a display connection of its own: the game's is closed, and its window too.
    EXPECT_FALSE(display.findWindow("Kestrum", milliseconds(300)));
  }
  EXPECT_FALSE(game->waitFor(milliseconds(300))) << "the box waits for the player";
  display.closeWindow(*shown);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), failure.status) << game->err();
  EXPECT_NE((game->out() + game->err()).find(failure.written), std::string::npos)
      << "also written where it always was, for a log";
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Failures, EachFailure, ::testing::ValuesIn(failures),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture that fails during play, and each way the player or the system closes its box.
enum class DataFault { da3Missing, da2CutShort };
enum class Closing { escape, enter, closeButton, sigterm, sigint };

struct BoxClosing {
  DataFault fault;
  Closing closing;
};

std::string nameOf(const BoxClosing& c) {
  const char* fault = c.fault == DataFault::da3Missing ? "Da3Missing" : "Da2CutShort";
  const char* closing[] = {"Escape", "Enter", "CloseButton", "Sigterm", "Sigint"};
  return std::string(fault) + "_" + closing[static_cast<int>(c.closing)];
}

void PrintTo(const BoxClosing& c, std::ostream* out) {
  *out << nameOf(c);
}

// With a window manager, as on a desktop: it gives the box the focus and its close button.
class ClosingTheBox : public DesktopBox, public ::testing::WithParamInterface<BoxClosing> {
 protected:
  void SetUp() override {
    DesktopBox::SetUp();
    if (IsSkipped()) return;
    if (const auto why = missingPrograms({"openbox"})) GTEST_SKIP() << *why;
    ProcessSetup setup;
    setup.argv = {"openbox", "--sm-disable"};
    setup.environment = display.environment();
    manager_ = std::make_unique<ChildProcess>(setup);
    std::this_thread::sleep_for(milliseconds(1000));  // the manager takes over the display
  }
  void TearDown() override {
    if (manager_) manager_->signal(SIGTERM);
  }

 private:
  std::unique_ptr<ChildProcess> manager_;
};

constexpr int runsOfEach = 20;

TEST_P(ClosingTheBox, EndsTheGameAsDocumentedEveryTime) {
  const BoxClosing c = GetParam();
  if (c.fault == DataFault::da3Missing) {
    std::filesystem::remove(data / "da3.dat");
  } else {
    std::filesystem::resize_file(data / "da2.dat", 30000);
  }
  // Closed by the player: the normal end after a report. Stopped: ended by that signal.
  const int expected = c.closing == Closing::sigterm  ? 128 + SIGTERM
                       : c.closing == Closing::sigint ? 128 + SIGINT
                                                      : 0;
  for (int run = 1; run <= runsOfEach; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::filesystem::remove(home / "boxes");
    auto game = startFromTheDesktop({"--no-title", "--data", data.path().string()});
    const auto shown = waitForBox(runTimeErrorTitle);
    ASSERT_TRUE(shown) << game->err();
    const std::string id = std::to_string(*shown);
    switch (c.closing) {
      case Closing::escape:
        display.tool("xdotool windowfocus --sync " + id + " key Escape");
        break;
      case Closing::enter:
        display.tool("xdotool windowfocus --sync " + id + " key Return");
        break;
      case Closing::closeButton:
        display.closeWindow(*shown);
        break;
      case Closing::sigterm:
        game->signal(SIGTERM);
        break;
      case Closing::sigint:
        game->signal(SIGINT);
        break;
    }
    ASSERT_EQ(game->waitFor(milliseconds(10000)), expected) << game->err();
    EXPECT_EQ(game->err().find("xcb"), std::string::npos) << game->err();
    EXPECT_TRUE(boxGoes(runTimeErrorTitle)) << "the box outlived the game";
  }
}

std::vector<BoxClosing> everyClosing() {
  std::vector<BoxClosing> all;
  for (const auto fault : {DataFault::da3Missing, DataFault::da2CutShort}) {
    for (const auto closing : {Closing::escape, Closing::enter, Closing::closeButton,
                               Closing::sigterm, Closing::sigint}) {
      all.push_back({fault, closing});
    }
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTheBox, ::testing::ValuesIn(everyClosing()),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(DesktopBox, TheBoxEndsWithAGameKilledOutright) {
  std::filesystem::remove(data / "da5.dat");
  auto game = startFromTheDesktop({"--no-title", "--data", data.path().string()});
  ASSERT_TRUE(waitForBox(runTimeErrorTitle)) << game->err();
  game->signal(SIGKILL);
  EXPECT_EQ(game->waitFor(milliseconds(3000)), 128 + SIGKILL);
  EXPECT_TRUE(boxGoes(runTimeErrorTitle)) << "the box's process lives on without the game";
}

// The game reads no test hook: the old one, KESTRUM_MESSAGE_BOX_COPY, appended every box to the
// file it named, through links, into FIFOs (waiting for a reader) and into other users' files.
TEST_F(DesktopBox, TheGameHasNoHookThatWritesTheBoxesText) {
  for (const std::filesystem::path built : {KESTRUM_BINARY, KESTRUM_WINDOW_MODULE}) {
    const Bytes bytes = readFile(built);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("KESTRUM_MESSAGE_BOX_COPY"),
              std::string::npos)
        << built;
  }
  std::filesystem::remove(data / "da5.dat");
  writeTextFile(home / "theirs", "kept\n");
  std::filesystem::create_symlink(home / "theirs", home / "link");
  ASSERT_EQ(::mkfifo((home / "fifo").c_str(), 0600), 0);
  for (const char* name : {"new", "link", "fifo"}) {
    SCOPED_TRACE(name);
    auto game = startFromTheDesktop({"--no-title", "--data", data.path().string()},
                                    {{"KESTRUM_MESSAGE_BOX_COPY", (home / name).string()}});
    const auto shown = waitForBox(runTimeErrorTitle);
    ASSERT_TRUE(shown) << "the box waited on the FIFO? " << game->err();
    display.closeWindow(*shown);
    EXPECT_EQ(game->waitFor(milliseconds(5000)), 0) << game->err();
  }
  EXPECT_FALSE(std::filesystem::exists(home / "new"));
  const Bytes kept = readFile(home / "theirs");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept\n");
}

TEST_F(DesktopBox, AStopSignalEndsABoxShownBeforeAnyWindow) {
  // The option is refused before the game opens a window, so the box is all there is to end.
  auto game = startFromTheDesktop({"--no-such-option"});
  ASSERT_TRUE(waitForBox(cannotStartTitle)) << game->err();
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(3000)), 128 + SIGTERM) << game->err();
  EXPECT_TRUE(boxGoes(cannotStartTitle));
}

TEST_F(DesktopBox, ConfigMistakesAreShownAndTheGameStartsWithTheGoodLines) {
  writeConfig("scale = 1\naspect = square\nzoom = 3\nfps = fast\n");
  auto game = startFromTheDesktop({"--data", data.path().string()});
  const auto shown = waitForBox(settingsTitle);
  ASSERT_TRUE(shown) << game->err();
  const std::string path = (home / "config/kestrum/kestrum.conf").string();
  EXPECT_TRUE(saysInOrder(boxesShown(), {settingsTitle, path + ":3: unknown key 'zoom'",
                                         path + ":4: fps wants display or a whole number",
                                         "The game starts with the file's other lines."}));
  EXPECT_FALSE(display.findWindow("Kestrum", milliseconds(300))) << "the box comes first";
  display.closeWindow(*shown);
  const auto window = display.findWindow("Kestrum", milliseconds(20000));
  ASSERT_TRUE(window) << game->err();
  EXPECT_EQ(display.geometry(*window).width, 320) << "scale = 1 and aspect = square apply";
  EXPECT_EQ(display.geometry(*window).height, 200);
  display.closeWindow(*window);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 0);
}

TEST_F(DesktopBox, AtATerminalMistakesAreOnlyWrittenThere) {
  writeConfig("zoom = 3\n");
  PseudoTerminal terminal;
  ProcessSetup setup = windowSetup({});
  setup.argv.back() = "/nonexistent";  // --data's
  withBoxCopy(setup);
  setup.terminal = &terminal;
  ChildProcess game(setup);
  EXPECT_EQ(game.waitFor(milliseconds(10000)), 2);
  const std::string path = (home / "config/kestrum/kestrum.conf").string();
  EXPECT_EQ(game.err(), "kestrum: " + path + ":1: unknown key 'zoom'\nkestrum: those lines of " +
                            path +
                            " are left out; the others apply\n"
                            "kestrum: cannot use data directory '/nonexistent': No such file or "
                            "directory\nTry 'kestrum --help' for more information.\n");
  EXPECT_EQ(boxesShown(), "");
}

}  // namespace
}  // namespace kestrum::test_support
