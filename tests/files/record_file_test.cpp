// The record-file service on a real file system: creation, reading by record, closing.
#include "files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/run_time_error.h"
#include "support/file_bytes.h"
#include "support/open_descriptors.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::Bytes;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

// Starts 3, 10, 17 and repeats only after 256 bytes, as 7 and 256 share no factor; a read that is
// off by one record gives a different byte.
Bytes numberedBytes(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 256);
  return bytes;
}

// Runs the action and returns the code of the run-time error it raises. An action that raises none
// fails the test but does not stop it.
template <typename Action>
ErrorCode errorOf(Action action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.code();
  }
  ADD_FAILURE() << "no run-time error raised";
  return ErrorCode{};
}

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override { descriptors_ = test_support::openDescriptorCount(); }
  void TearDown() override {
    // Closing comes before counting, so a test may end with its file open; what is checked is that
    // closeAllFiles gives back every descriptor.
    files.closeAllFiles();
    EXPECT_EQ(test_support::openDescriptorCount(), descriptors_) << "a descriptor was left open";
  }

  // The byte of record n, as the game reads it.
  int record(std::int32_t n) {
    // Reading takes two steps: readRecord fetches the record from file 1, and recordByte hands
    // over the byte it fetched. File 1 must be open.
    files.readRecord(1, n);
    return files.recordByte();
  }

  std::string path(const std::string& name = "da6.dat") { return (dir / name).string(); }

  TempDir dir;
  RecordFiles files;

 private:
  int descriptors_ = 0;
};

TEST_F(RecordFile, MissingFileIsCreatedEmptyAndReadsAsZeros) {
  ASSERT_FALSE(std::filesystem::exists(path()));
  files.openRecordFile(1, path(), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(path()));
  for (std::int32_t n : {1, 2, 3, 767, 768}) EXPECT_EQ(record(n), 0) << "record " << n;
  files.closeAllFiles();
  // Reads past the end give zeros without writing them: after records up to 768 were asked for,
  // the file is still empty.
  EXPECT_EQ(std::filesystem::file_size(path()), 0u);
}

TEST_F(RecordFile, ShortFileReadsItsBytesThenZeros) {
  const Bytes bytes = numberedBytes(300);
  writeFile(path(), bytes);
  files.openRecordFile(1, path(), 1);
  for (std::int32_t n = 1; n <= 768; ++n) {
    // Records count from 1 and the vector from 0, so record 300 is bytes[299], the last in the
    // file, and record 301 is the first zero.
    ASSERT_EQ(record(n), n <= 300 ? bytes[n - 1] : 0) << "record " << n;
  }
}

TEST_F(RecordFile, LongFileIsReadByPositionAndNothingPastWhatIsAsked) {
  const Bytes bytes = numberedBytes(1000);
  writeFile(path(), bytes);
  files.openRecordFile(1, path(), 1);
  // Out of order, as a record number names a position and not the next byte.
  for (std::int32_t n : {768, 1, 500, 2, 1000, 999}) EXPECT_EQ(record(n), bytes[n - 1]) << n;
  EXPECT_EQ(record(1001), 0);
  EXPECT_EQ(record(2147483647), 0);  // far beyond the end: no error, a zero byte
}

TEST_F(RecordFile, ReadAfterAZeroKeepsReadingTheFile) {
  writeFile(path(), {9, 8, 7});
  files.openRecordFile(1, path(), 1);
  // Record 10 lies past the end of this 3-byte file. Having met the end must not stick, or record
  // 2 would read as zero too.
  EXPECT_EQ(record(10), 0);
  EXPECT_EQ(record(2), 8);
}

TEST_F(RecordFile, RecordBelowOneIsError63) {
  writeFile(path(), {5, 6});
  files.openRecordFile(1, path(), 1);
  // The last value is the smallest 32-bit integer, written as a difference because 2147483648 does
  // not fit the type. Taking 1 from it would overflow, so it also tests that the number is checked
  // before a position is worked out.
  for (std::int32_t n : {0, -1, -2147483647 - 1}) {
    EXPECT_EQ(errorOf([&] { files.readRecord(1, n); }), ErrorCode::badRecordNumber) << n;
  }
  // The refused reads leave the file open and usable.
  EXPECT_EQ(record(1), 5);
}

TEST_F(RecordFile, ExistingFileIsNeverChanged) {
  const Bytes bytes = numberedBytes(768);
  writeFile(path(), bytes);
  // Access and modification time, both set far in the past, so that any write would move the
  // modification time visibly.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path().c_str(), old, 0), 0);

  // Two rounds, since a second opening must leave the file as untouched as the first.
  for (int gameOver = 0; gameOver < 2; ++gameOver) {
    files.openRecordFile(1, path(), 1);
    for (std::int32_t n = 1; n <= 768; ++n) ASSERT_EQ(record(n), bytes[n - 1]);
    files.closeAllFiles();
  }
  EXPECT_EQ(readFile(path()), bytes);
  struct stat info {};
  ASSERT_EQ(::stat(path().c_str(), &info), 0);
  // Only the modification time is compared; reading alone may move the access time.
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(info.st_size, 768);
}

TEST_F(RecordFile, CloseAllFilesClosesTheDescriptor) {
  writeFile(path(), {1});
  // Counted inside the test, to show that an open file holds exactly one descriptor and that
  // closeAllFiles itself releases it, before TearDown closes anything.
  const int before = test_support::openDescriptorCount();
  files.openRecordFile(1, path(), 1);
  EXPECT_EQ(test_support::openDescriptorCount(), before + 1);
  EXPECT_TRUE(files.anyOpen());
  files.closeAllFiles();
  EXPECT_EQ(test_support::openDescriptorCount(), before);
  EXPECT_FALSE(files.anyOpen());
  files.closeAllFiles();               // nothing open: nothing to do
  files.openRecordFile(1, path(), 1);  // the next game over opens it again
  EXPECT_EQ(record(1), 1);
}

TEST_F(RecordFile, FilesThatCannotBeOpened) {
  std::filesystem::create_directory(path("dir"));
  std::filesystem::create_directory(path("dir") + "/da6.dat");
  writeFile(path("plain"), {1});
  const std::pair<std::string, ErrorCode> cases[] = {
      {path("dir") + "/da6.dat", ErrorCode::pathFileAccessError},
      {path("nowhere") + "/da6.dat", ErrorCode::pathNotFound},
      {path("plain") + "/da6.dat", ErrorCode::pathNotFound},
  };
  for (const auto& [name, code] : cases) {
    EXPECT_EQ(errorOf([&] { files.openRecordFile(1, name, 1); }), code) << name;
    // A failed opening must leave number 1 free. Otherwise the next case would be refused as
    // already open, with illegalFunctionCall in place of its own error.
    EXPECT_FALSE(files.anyOpen());
  }
  // Opening creates a missing file but not the folder it would lie in.
  EXPECT_FALSE(std::filesystem::exists(path("nowhere")));
}

TEST_F(RecordFile, RelativeNameIsCreatedInTheCurrentDirectory) {
  const auto start = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  files.openRecordFile(1, "da6.dat", 1);
  files.closeAllFiles();
  // Restored before the check, which uses the full path and so shows that the bare name ended up
  // in the scratch folder.
  std::filesystem::current_path(start);
  EXPECT_TRUE(std::filesystem::exists(path()));
}

// Calls the game never makes are refused rather than guessed at.
TEST_F(RecordFile, CallsOutOfOrderAreIllegal) {
  writeFile(path(), {1, 2});
  EXPECT_EQ(errorOf([&] { files.readRecord(1, 1); }), ErrorCode::illegalFunctionCall);
  // Refused for its last argument, 0. The attempt must not take number 1, as the next line opens
  // it.
  EXPECT_EQ(errorOf([&] { files.openRecordFile(1, path(), 0); }), ErrorCode::illegalFunctionCall);
  files.openRecordFile(1, path(), 1);
  // Number 1 is in use now, even though the file is the same; number 2 on the next line was never
  // opened.
  EXPECT_EQ(errorOf([&] { files.openRecordFile(1, path(), 1); }), ErrorCode::illegalFunctionCall);
  EXPECT_EQ(errorOf([&] { files.readRecord(2, 1); }), ErrorCode::illegalFunctionCall);
  // After both refusals the file opened first still answers.
  EXPECT_EQ(record(2), 2);
}

}  // namespace
}  // namespace kestrum
