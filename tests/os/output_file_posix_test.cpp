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
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::TempDir;

const Bytes newBytes{'n', 'e', 'w'};

// Uses lstat so that a symbolic link is reported as itself and not as what it points to; the
// device test depends on this.
struct stat statOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// When refusal is set, the write must throw and the fields written and mode are not looked at,
// which is why such cases leave them as an empty name and 0.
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

// The mode is set by chmod after the file is written, since a mode given at creation would be cut
// by the umask.
void plain(const TempDir& dir, mode_t mode) {
  test_support::writeTextFile(dir / "out", "old");
  ::chmod((dir / "out").c_str(), mode);
}

class PosixOutputTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PosixOutputTarget, KeepsItsModeAndFollowsLinks) {
  const TargetCase& c = GetParam();
  TempDir dir;
  c.make(dir);
  const std::size_t before = test_support::entriesIn(dir.path());
  OutputRules rules = c.rules;
  // The table can only name inputs relative to the temporary directory, whose path is not known
  // until the test runs.
  for (auto& input : rules.inputs) input = (dir / input).string();
  try {
    writeOutputFile((dir / "out").string(), newBytes, rules);
    EXPECT_FALSE(c.refusal) << "not refused";
  } catch (const FileError& error) {
    ASSERT_TRUE(c.refusal) << error.what();
    EXPECT_NE(std::string(error.what()).find(*c.refusal), std::string::npos) << error.what();
  }
  if (!c.refusal) {
    EXPECT_EQ(test_support::readTextFile(dir / c.written), "new");
    EXPECT_EQ(statOf(dir / c.written).st_mode & 07777, c.mode);
  }
  // Never a temporary file left; a missing target is the one new name.
  EXPECT_LE(test_support::entriesIn(dir.path()), before + 1);
  // The count alone would miss a leftover where the target already existed, as it allows one extra
  // entry in every case, so the names are checked too.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".out."), std::string::npos) << entry.path();
  }
}

mode_t newFileMode() {
  // The umask can only be read by setting it, so it is put back at once. With a umask of 022 the
  // result is 0644.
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
                     // twin is a second name for the same inode, so the link count is 2 and the
                     // write must be refused.
                     plain(d, 0644);
                     fs::create_hard_link(d / "out", d / "twin");
                   },
                   {},
                   "hard links",
                   "",
                   0},
        TargetCase{"symlinkToFile",
                   [](const TempDir& d) {
                     // The link is relative and resolves beside itself. The bytes must land in
                     // real, which keeps its own 0640.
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
                     // in and out are different names for one file, so the check against the
                     // inputs has to follow the link to notice.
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
    // /dev/full opens normally but fails each write with ENOSPC, whose system text is the message
    // expected below.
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
  // A new file renamed over the old one would have another inode.
  const ino_t inode = statOf(dir / "out").st_ino;
  OutputRules rules;
  rules.inPlace = true;
  OutputFile file((dir / "out").string(), rules);
  file.write(std::string_view("new"));
  // Read before commit: in place, the bytes are already in the file. The old text was longer, so
  // leftover characters would show if it had not been cut.
  EXPECT_EQ(test_support::readTextFile(dir / "out"), "new");
  file.commit();
  EXPECT_EQ(statOf(dir / "out").st_ino, inode);
  EXPECT_EQ(statOf(dir / "out").st_mode & 07777, 0600u);
}

TEST(PosixOutputFile, TheTemporaryNameIsNeverOneThatWasThere) {
  TempDir dir;
  test_support::writeTextFile(dir / "victim", "keep");
  // Every name an old fixed scheme could have chosen leads elsewhere.
  for (const char* name : {"out.part", "out.tmp", "out~"}) fs::create_symlink("victim", dir / name);
  writeOutputFile((dir / "out").string(), newBytes);
  EXPECT_EQ(test_support::readTextFile(dir / "victim"), "keep");
  EXPECT_EQ(test_support::readTextFile(dir / "out"), "new");
  // victim, the three links and out: nothing was added but the target.
  EXPECT_EQ(test_support::entriesIn(dir.path()), 5u);
}

TEST(PosixReadFileStart, StopsAtTheLimitOfAnEndlessDevice) {
  // /dev/zero has no end, so a read that went on to end of file would not return.
  EXPECT_EQ(readFileStart("/dev/zero", 768), Bytes(768, 0));
}

}  // namespace
}  // namespace kestrum
