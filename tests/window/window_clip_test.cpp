// F9's clips on their own: the file's name taken at the start, a clip that fails on its way,
// and how the messages show the path.
#include "window/window_clip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "os/whole_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::TempDir;

// A clip of a few bytes, written through the output writer as the clip writer writes it; it
// fails at its frame `failAt` when asked to.
class BytesClip final : public ClipRecorder {
 public:
  BytesClip(const std::string& path, const OutputRules& rules, std::optional<int> failAt)
      : file_(path, rules), failAt_(failAt) {}
  void show(std::uint64_t, const PixelMemory&, const Palette&) override {
    if (failAt_ && shown_++ == *failAt_) throw FileError("No space left on device");
  }
  void finish(std::uint64_t, std::uint64_t) override {
    file_.write(std::string_view("GIF89a"));
    file_.commit();
  }

 private:
  OutputFile file_;
  std::optional<int> failAt_;
  int shown_ = 0;
};

ClipRequest bytesClips(std::optional<int> failAt = std::nullopt) {
  ClipRequest request;
  request.start = [failAt](const std::string& path, const ClipOptions&, const OutputRules& rules) {
    return std::make_unique<BytesClip>(path, rules, failAt);
  };
  return request;
}

// What the clips say on standard error while the test runs.
class StandardError {
 public:
  StandardError() : old_(std::cerr.rdbuf(said_.rdbuf())) {}
  ~StandardError() { std::cerr.rdbuf(old_); }
  StandardError(const StandardError&) = delete;
  StandardError& operator=(const StandardError&) = delete;
  std::string text() const { return said_.str(); }

 private:
  std::ostringstream said_;
  std::streambuf* old_;
};

std::size_t clipsIn(const std::filesystem::path& directory) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    count += entry.path().extension() == ".gif" ? 1 : 0;
  }
  return count;
}

Screen graphicsScreen() {
  Screen screen;
  screen.mode = DisplayMode::graphics;
  return screen;
}

// Two games in one folder pressing F9 in the same second: each its own file. Both once named
// the same one, and the second lost its whole clip at the end ("the name is taken").
TEST(WindowClipF9, TwoClipsBegunInTheSameSecondEachGetAFileOfTheirOwn) {
  TempDir dir;
  const StandardError said;
  const Screen screen = graphicsScreen();
  const std::uint64_t now = 1000;  // the loop's clip frames, 70 a second
  WindowClip first(bytesClips(), {}, dir.path());
  WindowClip second(bytesClips(), {}, dir.path());
  first.toggle(screen, now);
  second.toggle(screen, now);
  ASSERT_TRUE(first.recording() && second.recording()) << said.text();
  EXPECT_NE(first.path(), second.path());
  first.toggle(screen, now + 70);
  second.toggle(screen, now + 70);
  EXPECT_EQ(clipsIn(dir.path()), 2u) << said.text();
  EXPECT_EQ(test_support::readTextFile(second.path()), "GIF89a");
  EXPECT_EQ(said.text().find("taken"), std::string::npos) << said.text();
}

// The F9 meant to end a clip that failed meanwhile began a new one, and the title said
// "(recording)" again.
TEST(WindowClipF9, AfterAClipFailedTheNextF9OnlySaysItHadStopped) {
  TempDir dir;
  const StandardError said;
  const Screen screen = graphicsScreen();
  const std::uint64_t now = 1000;  // the loop's clip frames, 70 a second
  WindowClip clip(bytesClips(1), {}, dir.path());
  clip.toggle(screen, now);
  ASSERT_TRUE(clip.recording()) << said.text();
  clip.shown(screen, now + 7);  // fails: the disk is full
  EXPECT_FALSE(clip.recording());
  clip.toggle(screen, now + 70);
  EXPECT_FALSE(clip.recording()) << "the F9 meant to end it began another";
  EXPECT_NE(said.text().find("had stopped already"), std::string::npos) << said.text();
  EXPECT_EQ(clipsIn(dir.path()), 0u) << "the failed clip left its file";
  clip.toggle(screen, now + 140);
  EXPECT_TRUE(clip.recording()) << "the next F9 begins a new clip";
}

// A folder's name with an escape sequence in it reached the terminal raw.
TEST(WindowClipF9, TheMessagesQuoteThePath) {
  TempDir dir;
  const auto folder = dir / "a\x1b[2Jb";
  std::filesystem::create_directory(folder);
  const StandardError said;
  const Screen screen = graphicsScreen();
  const std::uint64_t now = 1000;  // the loop's clip frames, 70 a second
  WindowClip clip(bytesClips(), {}, folder);
  clip.toggle(screen, now);
  clip.toggle(screen, now + 70);
  EXPECT_EQ(said.text().find('\x1b'), std::string::npos) << said.text();
  EXPECT_NE(said.text().find("making a clip in '"), std::string::npos) << said.text();
  EXPECT_NE(said.text().find("a\\x1B[2Jb/kestrum-"), std::string::npos) << said.text();
  EXPECT_NE(said.text().find("clip saved to '"), std::string::npos) << said.text();
}

}  // namespace
}  // namespace kestrum
