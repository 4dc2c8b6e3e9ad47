// The output-file writer on Windows: what each kind of target becomes, what is refused, and that
// no temporary file outlives a write.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "os/output_file.h"
#include "os/whole_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;

// Runs the writer against real files in a temporary folder and checks what is on disk afterwards.
// The parameterised test has each case prepare a target named "out", sends three bytes to it
// through writeOutputFile, then checks either the new contents and read-only bit or the text of
// the FileError. Two further tests hold an OutputFile open to look at the folder between write and
// commit. The rest cover the null device, a missing folder and the bounded read of readFileStart.
const Bytes newBytes{'n', 'e', 'w'};

bool readOnly(const fs::path& path) {
  return (::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
}

// The attributes go on after the text is written, because a file already marked read-only would
// refuse the write.
void old(const TempDir& dir, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  testing::writeTextFile(dir / "out", "old");
  ::SetFileAttributesW((dir / "out").c_str(), attributes);
}

struct TargetCase {
  const char* name;
  std::function<void(const TempDir&)> make;  // puts the target "out" (and what it needs)
  OutputRules rules;
  std::optional<std::string> refusal;  // part of the message, when refused
  bool readOnlyAfter = false;
};

class WindowsOutputTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WindowsOutputTarget, BecomesWhatItShouldOrIsRefused) {
  const TargetCase& c = GetParam();
  TempDir dir;
  c.make(dir);
  const std::size_t before = testing::entriesIn(dir.path());
  OutputRules rules = c.rules;
  // Cases are built before the folder exists, so they give bare input names, made full here. "OUT"
  // thus names the target in other letter case, and must still count as the same file.
  for (auto& input : rules.inputs) input = (dir / input).string();
  try {
    writeOutputFile((dir / "out").string(), newBytes, rules);
    EXPECT_FALSE(c.refusal) << "not refused";
  } catch (const FileError& error) {
    // ASSERT leaves the test at an unexpected error, so the next line never dereferences an empty
    // refusal.
    ASSERT_TRUE(c.refusal) << error.what();
    EXPECT_NE(std::string(error.what()).find(*c.refusal), std::string::npos) << error.what();
  }
  if (!c.refusal) {
    EXPECT_EQ(testing::readTextFile(dir / "out"), "new");
    EXPECT_EQ(readOnly(dir / "out"), c.readOnlyAfter);
  }
  EXPECT_LE(testing::entriesIn(dir.path()), before + 1) << "a temporary file was left behind";
  ::SetFileAttributesW((dir / "out").c_str(), FILE_ATTRIBUTE_NORMAL);  // so that it can go
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WindowsOutputTarget,
    ::testing::Values(
        TargetCase{"missing", [](const TempDir&) {}, {}, {}},
        TargetCase{"ordinary", [](const TempDir& d) { old(d); }, {}, {}},
        TargetCase{
            "readOnly", [](const TempDir& d) { old(d, FILE_ATTRIBUTE_READONLY); }, {}, "read-only"},
        TargetCase{"readOnlyForced",
                   [](const TempDir& d) { old(d, FILE_ATTRIBUTE_READONLY); },
                   OutputRules{{}, true},
                   {},
                   true},
        TargetCase{"directory",
                   [](const TempDir& d) { fs::create_directory(d / "out"); },
                   {},
                   "Is a directory"},
        TargetCase{"sameFileAsInput", [](const TempDir& d) { old(d); }, OutputRules{{"OUT"}},
                   "reads"},
        TargetCase{"missingButNamedAsInput", [](const TempDir&) {}, OutputRules{{"Out"}}, "reads"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsOutputFile, NothingChangesUntilTheCommitAndAnUncommittedFileGoes) {
  TempDir dir;
  testing::writeTextFile(dir / "out", "old");
  {
    // The block ends without a commit, so the destructor alone has to remove the temporary file:
    // two entries inside, one after.
    OutputFile file((dir / "out").string(), {});
    file.write(std::string_view("new"));
    EXPECT_EQ(testing::readTextFile(dir / "out"), "old");
    EXPECT_EQ(testing::entriesIn(dir.path()), 2u);  // the temporary file beside it
  }
  EXPECT_EQ(testing::readTextFile(dir / "out"), "old");
  EXPECT_EQ(testing::entriesIn(dir.path()), 1u);
}

TEST(WindowsOutputFile, InPlaceEveryByteIsThereAtOnce) {
  TempDir dir;
  // The old text is longer than the new one, so reading exactly "new" before the commit shows that
  // the old tail is gone too.
  testing::writeTextFile(dir / "out", "a long old text");
  OutputRules rules;
  rules.inPlace = true;
  OutputFile file((dir / "out").string(), rules);
  file.write(std::string_view("new"));
  EXPECT_EQ(testing::readTextFile(dir / "out"), "new");
  file.commit();
  EXPECT_EQ(testing::entriesIn(dir.path()), 1u);
}

TEST(WindowsOutputFile, TheNullDeviceIsWrittenAndAMissingFolderNamed) {
  EXPECT_NO_THROW(writeOutputFile("NUL", newBytes));
  TempDir dir;
  EXPECT_THROW(writeOutputFile((dir / "no" / "dump.png").string(), newBytes), FileError);
  // Zero entries means that the failed write neither created the folder "no" nor left a temporary
  // file next to it.
  EXPECT_EQ(testing::entriesIn(dir.path()), 0u);
}

TEST(WindowsReadFileStart, StopsAtTheLimitAndRefusesADirectory) {
  TempDir dir;
  testing::writeTextFile(dir / "long", std::string(1000, 'x'));
  EXPECT_EQ(readFileStart((dir / "long").string(), 768), Bytes(768, 'x'));
  // The limit is a ceiling, not a required length: 2000 asked of a 1000-byte file gives 1000 bytes
  // and no error.
  EXPECT_EQ(readFileStart((dir / "long").string(), 2000), Bytes(1000, 'x'));
  EXPECT_THROW(readFileStart(dir.path().string(), 768), FileError);
}

}  // namespace
}  // namespace kestrum
