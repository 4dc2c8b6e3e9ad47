// The writer's rules for the program's own files (never through a link, never another user's)
// and for names that must be new (never replace anything, a dangling link included).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "os/output_file.h"
#include "os/whole_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// The tests write to names in a fresh TempDir under one of two rule sets, ownFile or newOnly, and
// then look at the folder as well as at the exception. A refusal must leave the old bytes in
// place, and counting the entries shows whether a temporary file stayed behind.
const test_support::Bytes newBytes{'n', 'e', 'w'};

OutputRules ownFile() {
  OutputRules rules;
  rules.ownFile = true;
  return rules;
}

OutputRules newOnly() {
  OutputRules rules;
  rules.newOnly = true;
  return rules;
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
// `make` runs once "other" exists, so it can put files there or point links into it.
struct OwnCase {
  const char* name;
  std::function<void(const TempDir&)> make;  // puts "state" (and what it leads to)
  const char* refusal;                       // part of the message
};

class OwnFileRefusal : public ::testing::TestWithParam<OwnCase> {};

TEST_P(OwnFileRefusal, LeavesEverythingAsItWas) {
  const OwnCase& c = GetParam();
  TempDir dir;
  // Made before c.make, because one case writes "other/victim" and another points a link at
  // "other/made".
  fs::create_directory(dir / "other");
  c.make(dir);
  try {
    writeOutputFile((dir / "state").string(), newBytes, ownFile());
    // ADD_FAILURE does not leave the test, so the checks of "other" below still run and show what
    // the unwanted write touched.
    ADD_FAILURE() << "written";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
  }
  // The other user's file keeps its bytes, and nothing is made where a link pointed.
  if (fs::exists(dir / "other/victim")) {
    EXPECT_EQ(test_support::readTextFile(dir / "other/victim"), "theirs");
  }
  // fs::exists follows links, and "other/made" is the target of the dangling link: it would exist
  // if the write had gone through that link.
  EXPECT_FALSE(fs::exists(dir / "other/made"));
  // The count also catches a name nobody thought of, such as a temporary file made beside the
  // link's target. It is 1 for linkToAnotherFile and 0 for the other two cases.
  EXPECT_EQ(test_support::entriesIn(dir / "other"), fs::exists(dir / "other/victim") ? 1u : 0u);
}

// The fifo case has no reader, so a writer that simply opened it for writing could wait for ever;
// the refusal has to come first. ASSERT_EQ fits in that lambda because it returns void, but a
// failure there leaves just the lambda.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OwnFileRefusal,
    ::testing::Values(
        OwnCase{"linkToAnotherFile",
                [](const TempDir& d) {
                  test_support::writeTextFile(d / "other/victim", "theirs");
                  fs::create_symlink(d / "other/victim", d / "state");
                },
                "symbolic link"},
        OwnCase{"danglingLink",
                [](const TempDir& d) { fs::create_symlink(d / "other/made", d / "state"); },
                "symbolic link"},
        OwnCase{"fifo",
                [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "state").c_str(), 0600), 0); },
                "not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwnFile, AnotherUsersFileIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  TempDir dir;
  test_support::writeTextFile(dir / "state", "theirs");
  // The test runs as user 0 here, so 65534 is a different owner. Root can normally write such a
  // file anyway, so the FileError has to come from comparing owners, not from the kernel.
  ASSERT_EQ(::chown((dir / "state").c_str(), 65534, 65534), 0);
  EXPECT_THROW(writeOutputFile((dir / "state").string(), newBytes, ownFile()), FileError);
  EXPECT_EQ(test_support::readTextFile(dir / "state"), "theirs");
}

TEST(OwnFile, TheUsersOwnFileIsReplacedAndAMissingOneMade) {
  TempDir dir;
  writeOutputFile((dir / "state").string(), newBytes, ownFile());
  EXPECT_EQ(test_support::readTextFile(dir / "state"), "new");
  // Put back to "old" so that reading "new" afterwards proves the second write, not the first.
  test_support::writeTextFile(dir / "state", "old");
  writeOutputFile((dir / "state").string(), newBytes, ownFile());
  EXPECT_EQ(test_support::readTextFile(dir / "state"), "new");
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
}

TEST(NewOnly, ATakenNameIsNeverReplacedNorFollowed) {
  TempDir dir;
  test_support::writeTextFile(dir / "file", "old");
  // The link's target is absent, so a check with fs::exists would call "dangling" free. The name
  // is taken all the same, by the link itself.
  fs::create_symlink(dir / "made", dir / "dangling");
  for (const char* name : {"file", "dangling"}) {
    EXPECT_THROW(writeOutputFile((dir / name).string(), newBytes, newOnly()), NameTakenError)
        << name;
  }
  EXPECT_EQ(test_support::readTextFile(dir / "file"), "old");
  EXPECT_FALSE(fs::exists(dir / "made"));
  EXPECT_EQ(test_support::entriesIn(dir.path()), 2u);
}

// The name is taken when the file is begun, not when it is complete: a second game at the same
// name is told at its start (and takes the next), where its whole clip was once lost at the end.
TEST(NewOnly, TheNameIsTakenAtTheStartAndASecondWriterIsToldThen) {
  TempDir dir;
  {
    OutputFile file((dir / "shot").string(), newOnly());
    EXPECT_TRUE(fs::exists(dir / "shot")) << "the name is not held while the file is written";
    EXPECT_THROW(OutputFile((dir / "shot").string(), newOnly()), NameTakenError);
    file.write(newBytes);
    file.commit();
  }
  EXPECT_EQ(test_support::readTextFile(dir / "shot"), "new");
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
  {
    OutputFile dropped((dir / "dropped").string(), newOnly());
    dropped.write(newBytes);
  }
  EXPECT_FALSE(fs::exists(dir / "dropped")) << "a file given up keeps its name taken";
}

TEST(NewOnly, AFilePutInItsPlaceMeanwhileIsKeptAndTheTemporaryGoes) {
  TempDir dir;
  {
    OutputFile file((dir / "shot").string(), newOnly());
    file.write(newBytes);
    fs::remove(dir / "shot");
    test_support::writeTextFile(dir / "shot", "another game's");
    EXPECT_THROW(file.commit(), NameTakenError);
  }
  EXPECT_EQ(test_support::readTextFile(dir / "shot"), "another game's");
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
}

TEST(NewOnly, AFreeNameGetsTheBytesWithANewFilesMode) {
  TempDir dir;
  writeOutputFile((dir / "shot").string(), newBytes, newOnly());
  EXPECT_EQ(test_support::readTextFile(dir / "shot"), "new");
  // umask can only be read by setting it, so it is set to 0 for a moment and put straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "shot").c_str(), &info), 0);
  // 07777 drops the file-type bits. With a mask of 022 the mode must be 0644, as for a file
  // created the ordinary way, not the tighter mode a temporary file often has.
  EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
}

// A run killed while it writes (kill -9) leaves no temporary file where the file system has
// unnamed ones, and the file it was replacing as it was; a new-only file leaves the empty file
// that held its name.
TEST(KilledWhileWriting, LeavesNothingBehind) {
  TempDir dir;
  const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (probe < 0) GTEST_SKIP() << "no unnamed files on this file system";
  ::close(probe);
  test_support::writeTextFile(dir / "old", "old");
  for (const char* name : {"old", "new", "shot"}) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          OutputFile file((dir / name).string(),
                          std::string(name) == "shot" ? newOnly() : OutputRules{});
          file.write(newBytes);
          std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
  }
  EXPECT_EQ(test_support::entriesIn(dir.path()), 2u);
  EXPECT_EQ(test_support::readTextFile(dir / "old"), "old");
  EXPECT_EQ(test_support::readTextFile(dir / "shot"), "");
}

}  // namespace
}  // namespace kestrum
