// Where a clip may be written, and that a clip that fails or is given up leaves nothing.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>

#include "clip/clip_writer.h"
#include "os/whole_file.h"
#include "runtime/standard_palette.h"
#include "support/clip_reader.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Noise that the encoder cannot pack: a long clip of it is megabytes.
void showNoise(ClipWriter& writer, std::uint64_t polls) {
  std::mt19937 random(9);
  PixelMemory pixels{};
  for (std::uint64_t poll = 0; poll < polls; ++poll) {
    for (auto& pixel : pixels) pixel = static_cast<std::uint8_t>(random());
    writer.show(poll, pixels, standardPalette());
  }
}

void writeSmallClip(const fs::path& path, const OutputRules& rules) {
  ClipWriter writer(path.string(), {}, rules);
  showNoise(writer, 3);
  writer.finish(3);
}

TEST(ClipOutput, NeverTakesThePlaceOfAnInput) {
  TempDir dir;
  const fs::path input = dir / "keys.txt";
  test_support::writeTextFile(input, "right\n");
  OutputRules rules;
  rules.inputs = {input.string()};
  EXPECT_THROW(writeSmallClip(input, rules), FileError);
  EXPECT_EQ(test_support::readTextFile(input), "right\n");
  // Nor through a link to it.
  fs::create_symlink(input, dir / "link.gif");
  EXPECT_THROW(writeSmallClip(dir / "link.gif", rules), FileError);
  EXPECT_EQ(test_support::readTextFile(input), "right\n");
}

TEST(ClipOutput, AProtectedFileIsReplacedOnlyWhenForced) {
  TempDir dir;
  const fs::path old = dir / "old.gif";
  test_support::writeTextFile(old, "old");
  fs::permissions(old, fs::perms::owner_read);
  EXPECT_THROW(writeSmallClip(old, {}), ProtectedFileError);
  EXPECT_EQ(test_support::readTextFile(old), "old");
  OutputRules force;
  force.replaceProtected = true;
  writeSmallClip(old, force);
  EXPECT_EQ(test_support::readClip(old).frames.size(), 2u);  // polls 0 and 2
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
}

TEST(ClipOutput, AClipGivenUpLeavesTheOldFileAndNothingElse) {
  TempDir dir;
  const fs::path old = dir / "run.gif";
  test_support::writeTextFile(old, "old");
  {
    ClipWriter writer(old.string(), {}, {});
    showNoise(writer, 200);  // far past the first write to the temporary file
    // A stop signal or an error: the writer goes without finish().
  }
  EXPECT_EQ(test_support::readTextFile(old), "old");
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
}

// A file size limit fails a write as a full disk does, at the moment the file grows past it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(ClipOutput, AFullDiskDuringALongClipFailsItAndLeavesNothing) {
  TempDir dir;
  const fs::path path = dir / "long.gif";
  bool failed = false;
  {
    FileSizeLimit limit(rlim_t{256} * 1024);
    try {
      ClipWriter writer(path.string(), {}, {});
      showNoise(writer, 700);
      writer.finish(700);
    } catch (const FileError& error) {
      failed = true;
      EXPECT_NE(std::string(error.what()), "");
    }
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(test_support::entriesIn(dir.path()), 0u);
}

TEST(ClipOutput, AFullDeviceFailsTheClip) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  EXPECT_THROW(
      {
        ClipWriter writer("/dev/full", {}, {});
        showNoise(writer, 100);
        writer.finish(100);
      },
      FileError);
}

TEST(ClipOutput, AfterAFailureNothingMoreIsTaken) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ClipWriter writer("/dev/full", {}, {});
  std::mt19937 random(3);
  PixelMemory pixels{};
  std::uint64_t poll = 0;
  bool failed = false;
  for (; poll < 1000 && !failed; ++poll) {
    for (auto& pixel : pixels) pixel = static_cast<std::uint8_t>(random());
    try {
      writer.show(poll, pixels, standardPalette());
    } catch (const FileError&) {
      failed = true;
    }
  }
  ASSERT_TRUE(failed);
  EXPECT_THROW(writer.show(poll, pixels, standardPalette()), ClipError);
  EXPECT_THROW(writer.finish(poll + 1), ClipError);
}

}  // namespace
}  // namespace kestrum
