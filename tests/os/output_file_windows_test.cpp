// The output-file writer on Windows: names that differ only in case, the null device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/output_file.h"
#include "os/whole_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::Bytes;
using test_support::TempDir;

const Bytes newBytes{'n', 'e', 'w'};

void old(const TempDir& dir) {
  test_support::writeTextFile(dir / "out", "old");
}

// The file system ignores case, so "OUT" read is "out" written.
TEST(WindowsOutputFile, AnInputNamedInAnotherCaseIsTheSameFile) {
  for (const bool exists : {true, false}) {
    TempDir dir;
    if (exists) old(dir);
    for (const char* input : {"OUT", "Out"}) {
      EXPECT_THROW(
          writeOutputFile((dir / "out").string(), newBytes, OutputRules{{(dir / input).string()}}),
          FileError)
          << input << (exists ? "" : ", missing");
    }
    EXPECT_EQ(test_support::entriesIn(dir.path()), exists ? 1u : 0u);
  }
}

TEST(WindowsOutputFile, TheNullDeviceIsWritten) {
  EXPECT_NO_THROW(writeOutputFile("NUL", newBytes));
}

// A new-only name (a screenshot's, an F9 clip's) is taken when the file is begun: a second
// writer is told then, not at the end, and a file given up leaves the name free.
TEST(WindowsOutputFile, ANewOnlyNameIsTakenAtTheStart) {
  TempDir dir;
  OutputRules newOnly;
  newOnly.newOnly = true;
  const std::string shot = (dir / "shot").string();
  {
    OutputFile file(shot, newOnly);
    EXPECT_TRUE(std::filesystem::exists(dir / "shot"));
    EXPECT_THROW(OutputFile(shot, newOnly), NameTakenError);
    file.write(newBytes);
    file.commit();
  }
  EXPECT_EQ(test_support::readTextFile(dir / "shot"), "new");
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
  {
    OutputFile dropped((dir / "dropped").string(), newOnly);
    dropped.write(newBytes);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "dropped"));
  EXPECT_THROW(writeOutputFile(shot, newBytes, newOnly), NameTakenError);
}

}  // namespace
}  // namespace kestrum
