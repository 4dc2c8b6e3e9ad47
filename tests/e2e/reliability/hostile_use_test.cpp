// kestrum and kestrum-pic used as a hostile or unlucky user would: streams instead of files,
// devices and links as outputs, closed or full standard streams, endless inputs, FIFOs as data
// files, a start directory that is gone. Each case runs the real programs through a shell, so
// that the redirections are the ones a user types.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "png/png_image.h"
#include "support/data_set.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

namespace fs = std::filesystem;

// Runs `command` with /bin/sh in `directory`; "$K" is kestrum and "$P" is kestrum-pic.
RunResult sh(const std::string& command, const fs::path& directory, int timeoutSeconds = 30) {
  const std::string programs =
      "K='" + std::string(KESTRUM_BINARY) + "'; P='" + KESTRUM_PIC_BINARY + "'; ";
  return runChild("/bin/sh", {"-c", programs + command}, directory, timeoutSeconds);
}

IndexedImage patternImage(int width, int height, int seed) {
  IndexedImage image{width, height, {}, std::vector<Rgb8>(256)};
  for (int i = 0; i < 256; ++i) image.palette[i] = {std::uint8_t(i), std::uint8_t(255 - i), 7};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(std::uint8_t(x * 3 + y * 5 + seed));
  }
  return image;
}

// A data set the game runs on; palette levels all 0.
void writeDataSet(const fs::path& directory) {
  test_support::writeDataFiles(directory, test_support::plainDataSet());
}

bool hasControlBytes(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return (code < 0x20 && c != '\n') || code == 0x7F;
  });
}

// A device node of the test's own, the same device as /dev/NAME, so that a fault that replaces
// it harms nothing else; /dev/NAME itself where nodes cannot be made.
fs::path ownDevice(const TempDir& dir, const std::string& name, unsigned minor) {
  fs::path node = dir / ("dev-" + name);
  if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0) return node;
  return "/dev/" + name;
}

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

// --- PNG input read once, from one descriptor ---------------------------------------------

TEST(HostileInput, PngStreamsOfTwoImagesReadTheFirstWhole) {
  TempDir dir;
  const IndexedImage first = patternImage(320, 200, 1);
  writeIndexedPng((dir / "first.png").string(), first);
  writeIndexedPng((dir / "larger.png").string(), patternImage(640, 480, 2));
  PixelMemory expected{};
  std::copy(first.pixels.begin(), first.pixels.end(), expected.begin());

  for (const std::string command : {"cat first.png larger.png | \"$P\" from-png /dev/stdin out.dat",
                                    "\"$P\" from-png /dev/stdin out.dat < first.png"}) {
    SCOPED_TRACE(command);
    fs::remove(dir / "out.dat");
    const RunResult run = sh(command, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(dir / "out.dat"), wholeScreenPicture(expected));
  }
  const RunResult palette =
      sh("cat first.png larger.png | \"$P\" palette from-png /dev/stdin out6.dat", dir.path());
  ASSERT_EQ(palette.exitCode, 0) << palette.err;
  EXPECT_EQ(readFile(dir / "out6.dat")[0], 7 >> 2);  // blue of entry 0
}

Bytes withIhdrSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = std::uint8_t(value >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  put(29, static_cast<std::uint32_t>(::crc32(0, png.data() + 12, 17)));  // type and data
  return png;
}

TEST(HostileInput, PngRefusalsNameTheirReason) {
  TempDir dir;
  const Bytes png = encodeIndexedPng(patternImage(320, 200, 3));
  writeFile(dir / "huge.png", withIhdrSize(png, 100000, 100000));
  writeFile(dir / "cut.png",
            Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"huge.png", "is 100000x100000 pixels, larger than the 4096x4096 that is read"},
      {"cut.png", "the file is cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run = sh(std::string("\"$P\" from-png ") + c.file + " out.dat", dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "out.dat"));
  }
}

// --- Outputs: devices, links, temporary names, protected files ----------------------------

TEST(HostileOutput, DevicesAndLinksToThemAreWrittenNotReplaced) {
  TempDir dir;
  writeDataSet(dir.path());
  const fs::path null = ownDevice(dir, "null", 3);
  const fs::path full = ownDevice(dir, "full", 7);
  fs::create_symlink(null, dir / "null-link");
  const RunResult dumps =
      sh("\"$K\" --headless --stop-after 3 --dump-end " + null.string() + " --dump-at 2:null-link",
         dir.path());
  EXPECT_EQ(dumps.exitCode, 0) << dumps.err;
  EXPECT_TRUE(S_ISCHR(modeOf(null)));
  EXPECT_TRUE(S_ISLNK(modeOf(dir / "null-link")));

  // A picture tool's output on standard output, a pipe: the PNG goes down the pipe. The link is
  // made as /dev/stdout is.
  fs::create_symlink("/proc/self/fd/1", dir / "stdout");
  const RunResult piped = sh("\"$P\" to-png da1.dat stdout | cat > piped.png", dir.path());
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(readDump(dir / "piped.png").pixels, Bytes(pixelCount, 1));
  EXPECT_TRUE(S_ISLNK(modeOf(dir / "stdout")));

  const RunResult filled =
      sh("\"$K\" --headless --stop-after 3 --dump-at 2:" + full.string(), dir.path());
  EXPECT_EQ(filled.exitCode, 1);
  EXPECT_NE(filled.err.find("No space left on device"), std::string::npos) << filled.err;
  EXPECT_TRUE(S_ISCHR(modeOf(full)));
}

TEST(HostileOutput, TemporaryNamesAreNeitherFollowedNorSomeoneElses) {
  TempDir dir;
  writeDataSet(dir.path());
  writeTextFile(dir / "precious", "keep me");
  fs::create_symlink(dir / "precious", dir / "v.png.part");
  writeTextFile(dir / "x.part", "unrelated");
  const RunResult run =
      sh("\"$K\" --headless --stop-after 3 --dump-at 2:v.png --dump-end x", dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Bytes precious = readFile(dir / "precious");
  EXPECT_EQ(std::string(precious.begin(), precious.end()), "keep me");
  const Bytes unrelated = readFile(dir / "x.part");
  EXPECT_EQ(std::string(unrelated.begin(), unrelated.end()), "unrelated");
  EXPECT_EQ(readDump(dir / "v.png").width, screenWidth);
  EXPECT_EQ(readDump(dir / "x").width, screenWidth);
  // Nothing else is left behind: no temporary file survives.
  std::size_t names = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++names;
  EXPECT_EQ(names, 6u + 5u);
}

TEST(HostileOutput, PictureToolTargetsKeepWhatTheyAre) {
  TempDir dir;
  writeDataSet(dir.path());
  const fs::path pic = dir / "da1.dat";
  const Bytes picture = readFile(pic);

  // Its own input: refused, the input unchanged.
  RunResult run = sh("\"$P\" to-png da1.dat da1.dat", dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("it is also a file that this run reads"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(pic), picture);
  fs::create_symlink("da1.dat", dir / "alias.dat");
  run = sh("\"$P\" to-png da1.dat alias.dat", dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(readFile(pic), picture);

  // A private file stays private.
  writeTextFile(dir / "private.png", "old");
  fs::permissions(dir / "private.png", fs::perms::owner_read | fs::perms::owner_write);
  run = sh("\"$P\" to-png da1.dat private.png", dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(modeOf(dir / "private.png") & 07777, 0600u);
  EXPECT_EQ(readDump(dir / "private.png").width, screenWidth);

  // A symbolic link is followed: the file it names is replaced, the link stays.
  writeTextFile(dir / "real.png", "old");
  fs::create_symlink("real.png", dir / "link.png");
  run = sh("\"$P\" to-png da1.dat link.png", dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(S_ISLNK(modeOf(dir / "link.png")));
  EXPECT_EQ(readDump(dir / "real.png").width, screenWidth);

  // Read-only, or shared through a hard link: refused, unless --force.
  writeTextFile(dir / "ro.png", "old");
  fs::permissions(dir / "ro.png", fs::perms::owner_read);
  writeTextFile(dir / "linked.png", "old");
  fs::create_hard_link(dir / "linked.png", dir / "other-name.png");
  for (const std::string target : {"ro.png", "linked.png"}) {
    SCOPED_TRACE(target);
    run = sh("\"$P\" to-png da1.dat " + target, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("--force replaces it"), std::string::npos) << run.err;
    const Bytes old = readFile(dir / target);
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
    run = sh("\"$P\" to-png da1.dat " + target + " --force", dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readDump(dir / target).width, screenWidth);
  }
  EXPECT_EQ(modeOf(dir / "ro.png") & 07777, 0400u);
}

TEST(HostileOutput, DumpsAndRecordingsReplaceAProtectedFileOnlyWhenForced) {
  TempDir dir;
  writeDataSet(dir.path());
  for (const std::string option : {"--dump-end", "--record"}) {
    SCOPED_TRACE(option);
    writeTextFile(dir / "ro", "old");
    fs::permissions(dir / "ro", fs::perms::owner_read);
    RunResult run = sh("\"$K\" --headless --stop-after 3 " + option + " ro", dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("read-only (--force replaces it)"), std::string::npos) << run.err;
    const Bytes old = readFile(dir / "ro");
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
    run = sh("\"$K\" --headless --stop-after 3 --force " + option + " ro", dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(readFile(dir / "ro"), old);
    EXPECT_EQ(fs::status(dir / "ro").permissions(), fs::perms::owner_read);
    fs::remove(dir / "ro");
  }
}

// Not even --force lets an output take the place of a file the run reads.
TEST(HostileOutput, NoOutputTakesThePlaceOfADataFileOrTheKeyScript) {
  TempDir dir;
  writeDataSet(dir.path());
  writeTextFile(dir / "keys", "1 8\n");
  const Bytes sheet = readFile(dir / "da5.dat");
  for (const std::string options :
       {"--record da6.dat", "--dump-at 1:da5.dat", "--record keys", "--dump-end keys"}) {
    SCOPED_TRACE(options);
    const RunResult run =
        sh("\"$K\" --headless --force --keys keys --stop-after 3 " + options, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("it is also a file that this run reads"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir / "da5.dat"), sheet);
    EXPECT_EQ(readFile(dir / "da6.dat"), Bytes(768, 0));
    const Bytes keys = readFile(dir / "keys");
    EXPECT_EQ(std::string(keys.begin(), keys.end()), "1 8\n");
  }
}

// --- Standard streams and write errors -----------------------------------------------------

TEST(HostileOutput, WriteErrorsOnStandardOutputAndTheRecordingFail) {
  TempDir dir;
  writeDataSet(dir.path());
  const std::string full = ownDevice(dir, "full", 7).string();
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      // The help is longer than the stream's buffer: the failed write comes before the end, and
      // its reason is not kept until then.
      {"\"$K\" --help > \"$FULL\"", "kestrum: write error"},
      {"\"$K\" --version > \"$FULL\"", "kestrum: write error: No space left on device"},
      {"\"$P\" info da1.dat > \"$FULL\"", "kestrum-pic: write error: No space left on device"},
      {"\"$P\" --help > \"$FULL\"", "kestrum-pic: write error: No space left on device"},
      // The report on standard output is lost at once; the reason is not kept until the end.
      {"rm da5.dat; \"$K\" --data . --headless --stop-after 3 > \"$FULL\"", "kestrum: write error"},
      {"\"$K\" --headless --stop-after 3 --record \"$FULL\"", "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    writeDataSet(dir.path());
    const RunResult run = sh("FULL='" + full + "'; " + c.command, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(HostileOutput, ClosedStandardStreamsTakeNoFileOfTheRun) {
  TempDir dir;
  writeDataSet(dir.path());
  fs::remove(dir / "da1.dat");  // the game over ends with a report on standard output
  writeTextFile(dir / "keys", "1 8\n");
  const RunResult run =
      sh("\"$K\" --headless --keys keys --record rec.keys --stop-after 200 >&- 2>&-", dir.path());
  EXPECT_EQ(run.exitCode, 0);
  const Bytes recording = readFile(dir / "rec.keys");
  const std::string text(recording.begin(), recording.end());
  EXPECT_EQ(text.find("File not found"), std::string::npos) << text;
  EXPECT_NE(text.find("1 8\n"), std::string::npos) << text;
}

// --- Inputs that never end, or that are not files ------------------------------------------

TEST(HostileInput, EndlessInputsAreReadOnlyAsFarAsTheirFormatGoes) {
  TempDir dir;
  writeDataSet(dir.path());
  const struct {
    const char* command;
    int exitCode;
    const char* output;  // in stdout and stderr together
  } cases[] = {
      {"\"$K\" --headless --keys /dev/zero", 2, "more than 64 MiB"},
      {"\"$P\" info /dev/zero", 0, "palette file of more than 65542 bytes"},
      {"\"$P\" palette to-gpl /dev/zero out.gpl", 0, ""},
      {"\"$P\" to-png da1.dat out.png --palette /dev/zero", 0, ""},
      {"\"$P\" palette from-gpl /dev/zero out.dat", 1, "more than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult run = sh(c.command, dir.path(), 20);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE((run.out + run.err).find(c.output), std::string::npos) << run.out << run.err;
  }
  // All levels 0: every colour black, in the PNG as in the text palette.
  EXPECT_EQ(readDump(dir / "out.png").palette[15], (Rgb8{0, 0, 0}));
}

// A Unix socket bound at `path`; its descriptor is closed, the name stays.
bool bindSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  if (name.size() >= sizeof address.sun_path) return false;
  name.copy(address.sun_path, name.size());
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// A socket as a data file once gave 71 "Disk not ready", which no such file should.
TEST(HostileInput, DataFilesThatAreFifosSocketsOrLoopsAreRefusedAtOnce) {
  enum class Kind { fifo, socket, loop };
  const struct {
    const char* name;
    Kind kind;
    std::uint64_t stopAfter;
  } cases[] = {
      {"da5.dat", Kind::fifo, 3},     {"da1.dat", Kind::fifo, 200},   {"da6.dat", Kind::fifo, 200},
      {"da5.dat", Kind::loop, 3},     {"da6.dat", Kind::loop, 200},   {"da5.dat", Kind::socket, 3},
      {"da1.dat", Kind::socket, 200}, {"da6.dat", Kind::socket, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.kind == Kind::loop     ? " loop"
                                        : c.kind == Kind::socket ? " socket"
                                                                 : " fifo"));
    TempDir dir;
    writeDataSet(dir.path());
    fs::remove(dir / c.name);
    if (c.kind == Kind::loop) {
      fs::create_symlink(c.name, dir / c.name);
    } else if (c.kind == Kind::socket) {
      ASSERT_TRUE(bindSocket(dir / c.name));
    } else {
      ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0600), 0);
    }
    const RunResult run = sh(
        "\"$K\" --data . --headless --stop-after " + std::to_string(c.stopAfter), dir.path(), 20);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Path/File access error"), std::string::npos) << run.out;
  }
}

TEST(HostileInput, APaletteFileThatIsARunningProgramIsRead) {
  TempDir dir;
  writeDataSet(dir.path());
  fs::remove(dir / "da6.dat");
  fs::copy_file("/bin/sleep", dir / "da6.dat");
  fs::permissions(dir / "da6.dat", fs::perms::owner_all);
  // The program's first byte, 0x7F, is no level: read, it stops the game-over with error 5.
  const RunResult run =
      sh("./da6.dat 30 & sleeper=$!; sleep 0.2; \"$K\" --headless --stop-after 200; "
         "status=$?; kill $sleeper; exit $status",
         dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Illegal function call"), std::string::npos) << run.out;
}

// --- Headless runs end; the start directory ------------------------------------------------

TEST(HostileInput, AHeadlessRunWithNothingLeftToTypeEnds) {
  TempDir dir;
  writeDataSet(dir.path());
  writeTextFile(dir / "keys", "1 8\n");
  for (const std::string keys : {"", "--keys keys "}) {
    SCOPED_TRACE(keys);
    const RunResult run = sh("\"$K\" --headless " + keys + "--dump-end end.png", dir.path(), 60);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("polls for a key; stopped at poll "), std::string::npos) << run.err;
    EXPECT_EQ(readDump(dir / "end.png").width, screenWidth);  // the end is a normal end
  }
}

TEST(HostileOutput, RelativeOutputsNeedTheStartDirectory) {
  TempDir dir;
  fs::create_directory(dir / "data");
  writeDataSet(dir / "data");
  const std::string gone = "mkdir gone && cd gone && rmdir ../gone && ";
  RunResult run = sh(gone + "\"$K\" --headless --data " + (dir / "data").string() +
                         " --stop-after 3 --dump-end x.png",
                     dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("give an absolute name"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "data" / "x.png"));
  run = sh(gone + "\"$K\" --headless --data " + (dir / "data").string() +
               " --stop-after 3 --dump-end " + (dir / "x.png").string(),
           dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "x.png"));
}

// --- Messages -------------------------------------------------------------------------------

TEST(HostileInput, EchoedValuesAreQuotedAndShort) {
  TempDir dir;
  const std::string zeros = "$(printf '%0100000d' 0)";  // as long as one argument may be
  const struct {
    std::string command;
    const char* shown;
  } cases[] = {
      {"\"$K\" --fps " + zeros, "not '00000000"},
      {"\"$K\" --fps=$(printf '\\033[31m')", "not '\\x1B[31m'"},
      {"\"$K\" \"--bad$(printf '\\r\\a')\"", "unknown option '--bad\\x0D\\x07'"},
      {"\"$K\" --keys \"$(printf 'no\\nscript')\"", "'no\\x0Ascript'"},
      {"\"$P\" info \"$(printf 'no\\033file')\"", "'no\\x1Bfile'"},
      {"\"$P\" to-png --scale " + zeros, "not '0000"},
      {"printf 'GIMP Palette\\n' > big.gpl; head -c 1000000 /dev/zero | tr '\\0' 7 >> big.gpl; "
       "\"$P\" palette from-gpl big.gpl out.dat",
       "the level '7777"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.substr(0, 60));
    const RunResult run = sh(c.command, dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_LT(run.err.size(), 400u) << run.err.substr(0, 400);
    EXPECT_FALSE(hasControlBytes(run.err)) << run.err;
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
  }
}

TEST(HostileInput, PlacesFromTheEnvironmentAreShownEscaped) {
  TempDir dir;
  // A copy of the game away from the build tree, whose data set it would find beside itself.
  const RunResult run =
      sh("mkdir bin && cp \"$K\" bin/kestrum && "
         "XDG_DATA_DIRS=\"$(printf '/a\\033b')\" bin/kestrum --headless --stop-after 1",
         dir.path());
  EXPECT_NE(run.err.find("/a\\x1Bb/kestrum"), std::string::npos) << run.err;
  EXPECT_FALSE(hasControlBytes(run.err)) << run.err;
}

TEST(HostileInput, ATextPaletteNameLineHoldsNoLineBreak) {
  TempDir dir;
  Bytes palette(768);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = std::uint8_t(i % 64);
  writeFile(dir / "pal.dat", palette);
  const RunResult run =
      sh("name=$(printf 'a\\n0 0 0\\rb.dat'); cp pal.dat \"$name\" && "
         "\"$P\" palette to-gpl \"$name\" out.gpl && \"$P\" palette from-gpl out.gpl back.dat",
         dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Bytes text = readFile(dir / "out.gpl");
  const std::string gpl(text.begin(), text.end());
  EXPECT_NE(gpl.find("Name: a?0 0 0?b.dat\n"), std::string::npos) << gpl.substr(0, 80);
  EXPECT_EQ(readFile(dir / "back.dat"), palette);
}

// Without /proc the game loaded ./kestrum-window.so from the directory it had entered by then,
// the data directory: a module anyone put there ran as the player. Now the program's place is
// taken from the name it was started by, and the real module is found beside it.
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizers find the stack's bounds through /proc
TEST(ProgramPlace, WithoutProcNoModuleIsLoadedFromTheDataDirectory) {
  if (runChild("/bin/sh", {"-c", "unshare -rm true"}, fs::current_path()).exitCode != 0) {
    GTEST_SKIP() << "no user namespace to hide /proc in";
  }
  TempDir dir;
  fs::create_directory(dir / "data");
  writeDataSet(dir / "data");
  fs::copy_file(KESTRUM_PLANTED_MODULE, dir / "data/kestrum-window.so");
  struct Case {
    const char* started;  // as the inner shell starts it; $0 is kestrum's full name
    const char* said;     // $DIR: the test's folder
  };
  const Case cases[] = {
      // The real module, found from the program's own place, says that there is no display.
      {"\"$0\"", "no display to open the window on"},
      // A copy with no module beside it names the places looked in, none of them "." or data.
      {"./kestrum", "there is no kestrum-window.so (looked for '$DIR/kestrum-window.so', "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started);
    const RunResult run =
        sh("unset DISPLAY WAYLAND_DISPLAY; export KESTRUM_PLANTED_MARK=\"$PWD/mark\"; "
           "cp \"$K\" kestrum; unshare -rm sh -c 'mount -t tmpfs none /proc && exec " +
               std::string(c.started) + " --data data --no-title' \"$K\"",
           dir.path());
    EXPECT_FALSE(fs::exists(dir / "mark")) << "the data directory's module was loaded";
    std::string said = c.said;
    if (const auto at = said.find("$DIR"); at != std::string::npos) {
      said.replace(at, 4, dir.path().string());
    }
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("/data/kestrum-window.so"), std::string::npos) << run.err;
  }
}
#endif

}  // namespace
}  // namespace kestrum::test_support
