// The one output-file writer, on every system: what each kind of target becomes, what is
// refused, that nothing changes before the commit and that no temporary file outlives a write.
// What only one system has (modes, links, devices; attributes, NUL) is in the *_posix and
// *_windows files beside this one.
#include "os/output_file.h"

#include <gtest/gtest.h>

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

// Through the library's permission calls: mode bits here, the read-only attribute on Windows.
constexpr fs::perms writeBits =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

void makeReadOnly(const fs::path& path) {
  fs::permissions(path, writeBits, fs::perm_options::remove);
}

bool isReadOnly(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

void old(const TempDir& dir) {
  test_support::writeTextFile(dir / "out", "old");
}

struct TargetCase {
  const char* name;
  std::function<void(const TempDir&)> make;  // puts the target "out" (and what it needs)
  OutputRules rules;
  std::optional<std::string> refusal;  // part of the message, when refused
  bool readOnlyAfter = false;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
  *out << c.name;
}

class OutputTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(OutputTarget, BecomesWhatItShouldOrIsRefused) {
  const TargetCase& c = GetParam();
  TempDir dir;
  c.make(dir);
  const std::size_t before = test_support::entriesIn(dir.path());
  OutputRules rules = c.rules;
  for (auto& input : rules.inputs) input = (dir / input).string();
  try {
    writeOutputFile((dir / "out").string(), newBytes, rules);
    EXPECT_FALSE(c.refusal) << "not refused";
  } catch (const FileError& error) {
    ASSERT_TRUE(c.refusal) << error.what();
    EXPECT_NE(std::string(error.what()).find(*c.refusal), std::string::npos) << error.what();
  }
  if (!c.refusal) {
    EXPECT_EQ(test_support::readTextFile(dir / "out"), "new");
    EXPECT_EQ(isReadOnly(dir / "out"), c.readOnlyAfter);
  } else if (fs::is_regular_file(dir / "out")) {
    EXPECT_EQ(test_support::readTextFile(dir / "out"), "old");
  }
  // Never a temporary file left; a missing target is the one new name.
  EXPECT_LE(test_support::entriesIn(dir.path()), before + 1);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".out."), std::string::npos) << entry.path();
  }
  if (fs::is_regular_file(dir / "out")) {
    fs::permissions(dir / "out", fs::perms::owner_write, fs::perm_options::add);  // so it can go
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputTarget,
    ::testing::Values(TargetCase{"missing", [](const TempDir&) {}, {}, {}},
                      TargetCase{"ordinary", old, {}, {}},
                      TargetCase{"readOnly",
                                 [](const TempDir& d) {
                                   old(d);
                                   makeReadOnly(d / "out");
                                 },
                                 {},
                                 "read-only"},
                      TargetCase{"readOnlyForced",
                                 [](const TempDir& d) {
                                   old(d);
                                   makeReadOnly(d / "out");
                                 },
                                 OutputRules{{}, true},
                                 {},
                                 true},
                      TargetCase{"directory",
                                 [](const TempDir& d) { fs::create_directory(d / "out"); },
                                 {},
                                 "Is a directory"},
                      TargetCase{"sameFileAsInput", old, OutputRules{{"out"}}, "reads"},
                      TargetCase{"missingButNamedAsInput", [](const TempDir&) {},
                                 OutputRules{{"out"}}, "reads"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFile, NothingChangesUntilTheCommitAndAnUncommittedFileGoes) {
  TempDir dir;
  test_support::writeTextFile(dir / "out", "old");
  {
    OutputFile file((dir / "out").string(), {});
    file.write(std::string_view("new"));
    EXPECT_EQ(test_support::readTextFile(dir / "out"), "old");
    // The temporary file beside it, or none where the file system has unnamed files.
    EXPECT_LE(test_support::entriesIn(dir.path()), 2u);
  }
  EXPECT_EQ(test_support::readTextFile(dir / "out"), "old");
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
}

TEST(OutputFile, InPlaceEveryByteIsThereAtOnce) {
  TempDir dir;
  test_support::writeTextFile(dir / "out", "a long old text");
  OutputRules rules;
  rules.inPlace = true;
  OutputFile file((dir / "out").string(), rules);
  file.write(std::string_view("new"));
  EXPECT_EQ(test_support::readTextFile(dir / "out"), "new");
  file.commit();
  EXPECT_EQ(test_support::readTextFile(dir / "out"), "new");
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
}

TEST(OutputFile, AMissingFolderIsRefusedAndNothingIsMade) {
  TempDir dir;
  EXPECT_THROW(writeOutputFile((dir / "no" / "dump.png").string(), newBytes), FileError);
  EXPECT_EQ(test_support::entriesIn(dir.path()), 0u);
}

TEST(ReadFileStart, StopsAtTheLimitAndRefusesADirectory) {
  TempDir dir;
  test_support::writeTextFile(dir / "long", std::string(1000, 'x'));
  EXPECT_EQ(readFileStart((dir / "long").string(), 768), Bytes(768, 'x'));
  EXPECT_EQ(readFileStart((dir / "long").string(), 2000), Bytes(1000, 'x'));
  test_support::writeTextFile(dir / "short", "abc");
  EXPECT_EQ(readFileStart((dir / "short").string(), 768), (Bytes{'a', 'b', 'c'}));
  EXPECT_THROW(readFileStart(dir.path().string(), 768), FileError);
}

}  // namespace
}  // namespace kestrum
