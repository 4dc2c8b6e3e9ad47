// F9's clip in the real window: the screens as the window showed them, at its own time, from
// the first F9 to the second.
#include <signal.h>

#include <regex>
#include <sstream>

#include "e2e/window/window_fixture.h"
#include "support/clip_reader.h"

namespace kestrum::test_support {
namespace {

// Packs each pixel's palette colour into one number, red in the high byte: red 1, green 2, blue 3
// gives 0x010203. Clip frames are then compared by the colours shown, so two pictures may number
// their colours differently and still be equal.
std::vector<std::uint32_t> looks(const IndexedImage& dump) {
  std::vector<std::uint32_t> picture;
  picture.reserve(dump.pixels.size());
  for (const std::uint8_t pixel : dump.pixels) {
    const Rgb8& colour = dump.palette.at(pixel);
    picture.push_back(std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
                      colour.blue);
  }
  return picture;
}

// Looks only at the directory itself, not below it, and throws if the directory does not exist.
// The order of the entries is unspecified, so callers assert that there is exactly one clip before
// they use clips[0].
std::vector<std::filesystem::path> clipsIn(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> clips;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() == ".gif") clips.push_back(entry.path());
  }
  return clips;
}

class WindowClipKey : public WindowTest {};

TEST_F(WindowClipKey, F9ToF9IsTheGameOverAsTheWindowShowedIt) {
  const IndexedImage prompt = promptScreen();
  auto game = launch(
      {"--no-title", "--no-aspect", "--scale", "1", "--record", (start / "keys.rec").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  display.type(window, "F9");  // during the first game
  // The second F9 has to wait for the prompt: the clip's last frame is compared with it further
  // down, and a clip ended sooner would stop at an earlier picture.
  ASSERT_TRUE(waitUntilShown(window, prompt, 1));
  // F9 comes before the answer, so the clip is ended by the key while the game still runs; "n"
  // then ends the game with status 0.
  display.type(window, "F9 n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();

  const auto clips = clipsIn(start.path());
  ASSERT_EQ(clips.size(), 1u) << game->err();
  EXPECT_TRUE(std::regex_match(clips[0].filename().string(),
                               std::regex("kestrum-[0-9]{8}-[0-9]{6}\\.gif")));
  EXPECT_NE(game->err().find("clip saved to '" + clips[0].string() + "'"), std::string::npos)
      << game->err();
  const Clip clip = readClip(clips[0]);
  // An assertion that stops the test, because back() on an empty list is undefined. GIF delays
  // count hundredths of a second, so the 600 below means six seconds.
  ASSERT_GE(clip.frames.size(), 3u);
  EXPECT_EQ(clip.frames.back().picture, looks(prompt));
  // The game over's pictures and its pauses, a second each and four at the end, in real time.
  EXPECT_GE(clip.totalDelay(), 600);
  // The palette load came as the window showed it: frames with the loaded palette's table.
  EXPECT_TRUE(clip.frames.back().localColours);

  // F9 is the window's: the game took only the answer.
  const Bytes recorded = readFile(start / "keys.rec");
  std::vector<std::string> keys;
  std::istringstream in(std::string(recorded.begin(), recorded.end()));
  for (std::string line; std::getline(in, line);) {
    // Drops blank lines and # lines, then cuts each line after its first space: "120 n" leaves
    // "n". A line without a space is kept whole, since npos + 1 wraps round to 0.
    if (!line.empty() && line[0] != '#') keys.push_back(line.substr(line.find(' ') + 1));
  }
  // The whole list is compared, so an F9 that slipped through to the game would fail here as an
  // extra entry.
  EXPECT_EQ(keys, (std::vector<std::string>{"n"}));
}

TEST_F(WindowClipKey, AClipStillRunningIsPutInPlaceWhenTheGameEnds) {
  auto game = launch({"--no-title", "--no-aspect", "--scale", "1"});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  // There is no second F9: the answer ends the game with the clip still running, so only the
  // game's exit can finish the file.
  display.type(window, "F9 n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  const auto clips = clipsIn(start.path());
  ASSERT_EQ(clips.size(), 1u) << game->err();
  // Reading the file back with at least one frame shows that a usable clip was left, not just a
  // file name.
  EXPECT_FALSE(readClip(clips[0]).frames.empty());
}

// A clip that a stop signal cuts short is kept as far as it went, and named; SIGHUP, from a
// terminal closed under the game, stops it as SIGTERM does, with the end dump written.
struct StoppedClip {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  int signal;
  bool byOption;  // --clip FILE, else F9
};

class StoppedClips : public WindowTest, public ::testing::WithParamInterface<StoppedClip> {};

TEST_P(StoppedClips, KeepTheClipAndNameIt) {
  const StoppedClip c = GetParam();
  // Lies in the start directory, where F9's clips go too, so one search of that directory finds
  // the clip in either case.
  const std::string named = (start / "run.gif").string();
  std::vector<std::string> options = {"--no-title", "--no-aspect", "--scale",
                                      "1",          "--dump-end",  (start / "end.png").string()};
  if (c.byOption) options.insert(options.end(), {"--clip", named});
  auto game = launch(options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  if (!c.byOption) display.type(window, "F9");
  // The signal is sent only once the prompt is up, which fixes what the last frame of the
  // interrupted clip must show.
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  game->signal(c.signal);
  // A death by signal is reported the way a shell does it, as 128 plus the signal's number: 143
  // for SIGTERM, which is 15.
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 128 + c.signal) << game->err();
  const auto clips = clipsIn(start.path());
  ASSERT_EQ(clips.size(), 1u) << game->err();
  EXPECT_NE(
      game->err().find("stopped by a signal; the clip is saved to '" + clips[0].string() + "'"),
      std::string::npos)
      << game->err();
  const Clip clip = readClip(clips[0]);
  ASSERT_FALSE(clip.frames.empty());
  EXPECT_EQ(clip.frames.back().picture, looks(promptScreen()));
  EXPECT_TRUE(std::filesystem::exists(start / "end.png")) << "the end dump is made";
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedClips,
                         ::testing::Values(StoppedClip{"F9Sigint", SIGINT, false},
                                           StoppedClip{"F9Sighup", SIGHUP, false},
                                           StoppedClip{"OptionSigterm", SIGTERM, true},
                                           StoppedClip{"OptionSighup", SIGHUP, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Clips go where screenshots go: from the desktop, in the pictures folder, which is made.
TEST_F(WindowClipKey, FromTheDesktopTheClipGoesToThePicturesFolder) {
  ProcessSetup setup = windowSetup({"--no-aspect", "--scale", "1"});
  // Points HOME at the test's own directory, so that the pictures folder checked below is made
  // there.
  setup.environment.push_back({"HOME", home.path().string()});
  setup.directory = home.path();  // as a desktop starts it, with no terminal
  ChildProcess game(setup);
  const unsigned long window = windowOf(game);
  ASSERT_NE(window, 0u);
  // Polls the window's title every 50 ms for up to 3 s, and on failure reports the last title
  // read. The regex must match the tool's whole output, which is why the patterns end in a
  // newline.
  auto titleBecomes = [&](const std::regex& title) {
    std::string said;
    for (auto until = std::chrono::steady_clock::now() + milliseconds(3000);
         std::chrono::steady_clock::now() < until;) {
      said = display.tool("xdotool getwindowname " + std::to_string(window));
      if (std::regex_match(said, title)) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(milliseconds(50));
    }
    return ::testing::AssertionFailure() << "the title is " << said;
  };
  display.type(window, "F9");  // at the title, which F9 does not end
  EXPECT_TRUE(titleBecomes(
      std::regex("Kestrum \\(recording\\): recording kestrum-[0-9]{8}-[0-9]{6}\\.gif\n")));
  // Lets the clip run for a moment between the two presses, so that there is something to record.
  std::this_thread::sleep_for(milliseconds(300));
  display.type(window, "F9");
  const auto folder = home / "Pictures" / "kestrum";
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(10000);
  // The game is still running, so its exit cannot tell when the clip is saved; the folder is
  // polled instead. The directory test must come first, because clipsIn throws while the folder
  // does not exist.
  while (std::chrono::steady_clock::now() < deadline &&
         (!std::filesystem::is_directory(folder) || clipsIn(folder).empty())) {
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << game.err();
  const auto clips = clipsIn(folder);
  ASSERT_EQ(clips.size(), 1u) << game.err();
  EXPECT_FALSE(readClip(clips[0]).frames.empty());
  // The home directory is also where the game was started, so this rules out a clip saved there
  // instead of in the pictures folder.
  EXPECT_TRUE(clipsIn(home.path()).empty());
  EXPECT_TRUE(titleBecomes(std::regex("Kestrum: saved " + clips[0].filename().string() + "\n")));
  // Nothing has ended the game so far, as ending a clip leaves it running; the signal does, giving
  // 128 + 15 = 143.
  game.signal(SIGTERM);
  EXPECT_EQ(game.waitFor(milliseconds(10000)), 128 + SIGTERM) << game.err();
}

TEST_F(WindowClipKey, ClipOptionInTheWindowKeepsThePausesAsTheyWereSeen) {
  const IndexedImage prompt = promptScreen();
  const auto path = start / "run.gif";
  auto game = launch(
      {"--no-title", "--no-aspect", "--scale", "1", "--clip", path.string(), "--clip-scale", "2"});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, prompt, 1));
  display.type(window, "F9 n");  // F9 leaves a --clip alone
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_NE(game->err().find("F9 makes no clip while --clip makes one"), std::string::npos)
      << game->err();
  const Clip clip = readClip(path);
  // The clip's size follows --clip-scale, not the window's --scale of 1: 320 columns times 2 is
  // 640.
  EXPECT_EQ(clip.width, 640);
  ASSERT_GE(clip.frames.size(), 3u);
  // From the first frame of the game: its play, then the game over's pauses in real time.
  EXPECT_GE(clip.totalDelay(), 600);
  EXPECT_FALSE(clip.frames.back().picture.empty());
  // The one clip is run.gif itself; a second file would mean that F9 had started a clip of its
  // own.
  EXPECT_EQ(clipsIn(start.path()).size(), 1u);
}

// F9's clips have the window's shape: 4:3 as the window shows the game, unless the config file's
// clip-aspect, or the window's own square pixels, say otherwise.
struct ClipShape {
  const char* name;
  // The whole text of the config file; when empty, the file exists but sets nothing.
  const char* config;
  std::vector<std::string> options;
  int width;
  int height;
};

// GoogleTest finds this by the type's namespace and prints the case's name in its messages;
// without it, it would dump the raw bytes of the struct.
void PrintTo(const ClipShape& shape, std::ostream* out) {
  *out << shape.name;
}

class ClipShapes : public WindowTest, public ::testing::WithParamInterface<ClipShape> {};

TEST_P(ClipShapes, FollowTheWindowUnlessTheConfigFileSaysOtherwise) {
  const ClipShape& shape = GetParam();
  // The directory must exist before the file can be written, and both must be there before the
  // launch for the game to find its settings.
  std::filesystem::create_directories(home / "config" / "kestrum");
  writeTextFile(home / "config" / "kestrum" / "kestrum.conf", shape.config);
  // Leaves out --no-aspect, unlike the other tests here, since the window's shape is what the
  // cases vary through their own options.
  std::vector<std::string> options = {"--no-title", "--scale", "1"};
  options.insert(options.end(), shape.options.begin(), shape.options.end());
  auto game = launch(options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  display.type(window, "F9");
  std::this_thread::sleep_for(milliseconds(500));
  // The second F9 ends the clip and Escape then leaves the game with status 0. No prompt is
  // awaited, as only the clip's size is checked.
  display.type(window, "F9 Escape");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  const auto clips = clipsIn(start.path());
  ASSERT_EQ(clips.size(), 1u) << game->err();
  const Clip clip = readClip(clips[0]);
  EXPECT_EQ(clip.width, shape.width);
  EXPECT_EQ(clip.height, shape.height);
}

// The first two cases leave the choice to the window, and the last two set the file against it.
// Square pixels keep the screen's 320x200; 4:3 keeps the width and makes the height 320 * 3 / 4 =
// 240.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClipShapes,
    ::testing::Values(
        ClipShape{"TheWindowsByDefault", "", {}, 320, 240},
        ClipShape{"SquareInASquareWindow", "", {"--no-aspect"}, 320, 200},
        ClipShape{"SquareWhenTheFileSaysSo", "clip-aspect = square\n", {}, 320, 200},
        ClipShape{
            "FourByThreeWhenTheFileSaysSo", "clip-aspect = 4:3\n", {"--no-aspect"}, 320, 240}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowClipKey, TheConfigFileMovesTheClipToAnotherKey) {
  std::filesystem::create_directories(home / "config" / "kestrum");
  writeTextFile(home / "config" / "kestrum" / "kestrum.conf", "clip-key = f12\n");
  auto game = launch(
      {"--no-title", "--no-aspect", "--scale", "1", "--record", (start / "keys.rec").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  // F12 starts the clip and nothing ends it before "n" ends the game, so the single clip expected
  // below is the one put in place at exit.
  display.type(window, "F12 F9 n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_EQ(clipsIn(start.path()).size(), 1u) << game->err();
  // F12 was the window's; F9 reached the game as any other key does.
  const Bytes recorded = readFile(start / "keys.rec");
  std::vector<std::string> keys;
  std::istringstream in(std::string(recorded.begin(), recorded.end()));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') keys.push_back(line.substr(line.find(' ') + 1));
  }
  // Both the keys and their order count: F9 arrives under its recorded name "f9", ahead of the
  // answer, and F12 is absent.
  EXPECT_EQ(keys, (std::vector<std::string>{"f9", "n"}));
}

TEST_F(WindowClipKey, ClassicKeysLeaveF9ToTheGame) {
  auto game = launch({"--no-title", "--no-aspect", "--scale", "1", "--classic-keys"});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  // The same keys that leave a clip behind without --classic-keys; here "n" must still end the
  // game normally after F9, with no clip in the start directory.
  display.type(window, "F9 n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_TRUE(clipsIn(start.path()).empty());
}

}  // namespace
}  // namespace kestrum::test_support
