// The config file's bytes: what stands in its place, and what is said of it.
#include "app/config_file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Checks what readConfigFile reports for the different things that can stand under the config
// file's name. Each case puts one of them into a temporary directory, and the parameterised test
// reads the path and compares whether something was found, the reason for refusing it and the
// text. Found and usable are separate answers: a pipe or a directory is found but has a problem,
// while a missing file is not found and has none. A last test compares the text with the bytes
// written.
struct ReadCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::function<void(const fs::path&)> make;  // puts something at the config file's name
  bool found;
  const char* problem;  // part of the reason; "" when the file is used
};

class ConfigFileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigFileReading, UsesOnlyARegularFileWithinTheLimitAndSaysWhyNot) {
  const ReadCase& c = GetParam();
  TempDir dir;
  const fs::path path = dir / "kestrum.conf";
  // An ASSERT inside make returns only from that lambda, so the reading below still runs if the
  // pipe could not be made.
  c.make(path);
  // Nobody writes to the pipe of the fifo case, so an ordinary blocking open would hang the test
  // instead of failing it.
  const ConfigFileRead read = readConfigFile(path.string());  // never waits on a FIFO
  EXPECT_EQ(read.found, c.found);
  // The empty reason needs its own branch, because a search for "" succeeds in every string.
  if (*c.problem == '\0') {
    EXPECT_EQ(read.problem, "");
  } else {
    EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
    // A refused file hands over nothing, not even the part that would have been within the limit.
    EXPECT_EQ(read.text, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigFileReading,
    ::testing::Values(
        ReadCase{"missing", [](const fs::path&) {}, false, ""},
        ReadCase{"ordinary",
                 [](const fs::path& p) { test_support::writeTextFile(p, "scale = 2\n"); }, true,
                 ""},
        ReadCase{"exactlyTheLimit",
                 [](const fs::path& p) {
                   // A file of exactly the limit is still used; newlines fill it without adding a
                   // setting.
                   test_support::writeTextFile(p, std::string(largestConfigFile, '\n'));
                 },
                 true, ""},
        ReadCase{"overTheLimit",
                 [](const fs::path& p) {
                   // Nine bytes too many, and they are a setting, so cutting the file at the limit
                   // would silently lose it.
                   test_support::writeTextFile(p,
                                               std::string(largestConfigFile, '\n') + "scale = 2");
                 },
                 true, "more than 1 MiB"},
        ReadCase{"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true,
                 "not a regular file"},
        ReadCase{"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, true,
                 "not a regular file"},
        ReadCase{"directory", [](const fs::path& p) { fs::create_directory(p); }, true,
                 "Is a directory"},
        ReadCase{"loopOfLinks",
                 [](const fs::path& p) {
                   // The link may be made before its target exists; the next line closes the
                   // circle, so following either name never reaches a file.
                   fs::create_symlink(p.parent_path() / "other", p);
                   fs::create_symlink(p, p.parent_path() / "other");
                 },
                 true, "symbolic links"}),
    [](const auto& info) { return std::string(info.param.name); });

// The carriage return and the missing newline at the end come through unchanged, which leaves line
// endings to the code that interprets the text.
TEST(ConfigFileReading, TheTextIsTheFilesBytes) {
  TempDir dir;
  test_support::writeTextFile(dir / "kestrum.conf", "scale = 2\r\nfps = 60");
  const ConfigFileRead read = readConfigFile((dir / "kestrum.conf").string());
  EXPECT_TRUE(read.found);
  EXPECT_EQ(read.text, "scale = 2\r\nfps = 60");
}

}  // namespace
}  // namespace kestrum
