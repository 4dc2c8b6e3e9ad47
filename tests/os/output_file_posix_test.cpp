// The output-file writer on POSIX systems: the permission bits a written file keeps, links,
// devices, and temporary names that cannot be taken over.
#include "os/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "os/whole_file.h"
#include "output_target.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::TempDir;

const Bytes newBytes{'n', 'e', 'w'};

struct stat statOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

struct TargetCase {
  const char* name;
  std::function<void(const TempDir&)> make;  // puts the target "out" (and what it needs)
  OutputRules rules;
  std::optional<std::string> refusal;  // part of the message, when refused
  const char* written;                 // the file that then holds the bytes
  mode_t mode;                         // its permission bits afterwards
};

void PrintTo(const TargetCase& c, std::ostream* out) {
  *out << c.name;
}

void plain(const TempDir& dir, mode_t mode) {
  test_support::writeTextFile(dir / "out", "old");
  ::chmod((dir / "out").c_str(), mode);
}

class PosixOutputTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PosixOutputTarget, KeepsItsModeAndFollowsLinks) {
  const TargetCase& c = GetParam();
  TempDir dir;
  c.make(dir);
  if (test_support::writeOutputTarget(dir, c.rules, c.refusal)) {
    EXPECT_EQ(test_support::readTextFile(dir / c.written), "new");
    EXPECT_EQ(statOf(dir / c.written).st_mode & 07777, c.mode);
  }
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PosixOutputTarget,
    ::testing::Values(
        TargetCase{"missing", [](const TempDir&) {}, {}, {}, "out", newFileMode()},
        TargetCase{"ordinary", [](const TempDir& d) { plain(d, 0644); }, {}, {}, "out", 0644},
        TargetCase{"private", [](const TempDir& d) { plain(d, 0600); }, {}, {}, "out", 0600},
        TargetCase{"readOnlyForced",
                   [](const TempDir& d) { plain(d, 0444); },
                   OutputRules{{}, true},
                   {},
                   "out",
                   0444},
        TargetCase{"hardLinked",
                   [](const TempDir& d) {
                     plain(d, 0644);
                     fs::create_hard_link(d / "out", d / "twin");
                   },
                   {},
                   "hard links",
                   "",
                   0},
        TargetCase{"symlinkToFile",
                   [](const TempDir& d) {
                     test_support::writeTextFile(d / "real", "old");
                     ::chmod((d / "real").c_str(), 0640);
                     fs::create_symlink("real", d / "out");
                   },
                   {},
                   {},
                   "real",
                   0640},
        TargetCase{"danglingSymlink",
                   [](const TempDir& d) { fs::create_symlink("made", d / "out"); },
                   {},
                   {},
                   "made",
                   newFileMode()},
        TargetCase{"inputThroughASymlink",
                   [](const TempDir& d) {
                     plain(d, 0644);
                     fs::create_symlink("out", d / "in");
                   },
                   OutputRules{{"in"}}, "reads", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PosixOutputFile, ADeviceIsWrittenAndStaysADevice) {
  TempDir dir;
  fs::create_symlink("/dev/null", dir / "null");
  writeOutputFile((dir / "null").string(), newBytes);
  EXPECT_TRUE(S_ISLNK(statOf(dir / "null").st_mode));
  EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
  try {
    writeOutputFile("/dev/full", newBytes);
    ADD_FAILURE() << "a write to /dev/full went through";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "No space left on device");
  }
}

TEST(PosixOutputFile, InPlaceTheFileStaysTheSameWithItsMode) {
  TempDir dir;
  test_support::writeTextFile(dir / "out", "a long old text");
  ::chmod((dir / "out").c_str(), 0600);
  const ino_t inode = statOf(dir / "out").st_ino;
  OutputRules rules;
  rules.inPlace = true;
  OutputFile file((dir / "out").string(), rules);
  file.write(std::string_view("new"));
  EXPECT_EQ(test_support::readTextFile(dir / "out"), "new");
  file.commit();
  EXPECT_EQ(statOf(dir / "out").st_ino, inode);
  EXPECT_EQ(statOf(dir / "out").st_mode & 07777, 0600u);
}

// A forced protected file is not opened for writing (a normal user could not): a new file takes
// its place at once, keeps its mode, and leaves other hard links with the old bytes.
TEST(PosixOutputFile, InPlaceAForcedProtectedFileIsANewFileAtOnce) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "hard-linked" : "read-only");
    TempDir dir;
    plain(dir, linked ? 0640 : 0444);
    if (linked) fs::create_hard_link(dir / "out", dir / "twin");
    const ino_t inode = statOf(dir / "out").st_ino;
    OutputRules rules;
    rules.inPlace = true;
    rules.replaceProtected = true;
    OutputFile file((dir / "out").string(), rules);
    file.write(std::string_view("new"));
    EXPECT_EQ(test_support::readTextFile(dir / "out"), "new");
    EXPECT_NE(statOf(dir / "out").st_ino, inode);
    file.commit();
    EXPECT_EQ(statOf(dir / "out").st_mode & 07777, linked ? 0640u : 0444u);
    if (linked) {
      EXPECT_EQ(test_support::readTextFile(dir / "twin"), "old");
    }
    EXPECT_EQ(test_support::entriesIn(dir.path()), linked ? 2u : 1u);
  }
}

TEST(PosixOutputFile, TheTemporaryNameIsNeverOneThatWasThere) {
  TempDir dir;
  test_support::writeTextFile(dir / "victim", "keep");
  // Every name an old fixed scheme could have chosen leads elsewhere.
  for (const char* name : {"out.part", "out.tmp", "out~"}) fs::create_symlink("victim", dir / name);
  writeOutputFile((dir / "out").string(), newBytes);
  EXPECT_EQ(test_support::readTextFile(dir / "victim"), "keep");
  EXPECT_EQ(test_support::readTextFile(dir / "out"), "new");
  EXPECT_EQ(test_support::entriesIn(dir.path()), 5u);
}

TEST(PosixReadFileStart, StopsAtTheLimitOfAnEndlessDevice) {
  EXPECT_EQ(readFileStart("/dev/zero", 768), Bytes(768, 0));
}

}  // namespace
}  // namespace kestrum
