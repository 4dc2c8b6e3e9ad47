// The Windows OS layer's files: error codes from Windows' reasons, binary reads, positioned
// reads past 4 GiB, paths with drive letters and backslashes, names in UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "os/clock.h"
#include "os/data_file.h"
#include "os/file_errors.h"
#include "os/output_file.h"
#include "os/start_directory.h"
#include "os/whole_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

// The tests use Windows calls to set up what the OS layer must cope with, such as a file held
// without sharing, a read-only attribute or a byte past 4 GiB, and then go through the layer
// itself. A DataFile that failed to open keeps the reason in failure(), and openErrorCode turns
// that reason, the path and a fallback into an ErrorCode.
struct ReasonCase {
  DWORD reason;
  ErrorCode code;
};

TEST(WindowsOpenErrorCode, EachReasonHasItsCode) {
  const ReasonCase cases[] = {
      {ERROR_FILE_NOT_FOUND, ErrorCode::fileNotFound},
      {ERROR_PATH_NOT_FOUND, ErrorCode::pathNotFound},
      {ERROR_INVALID_DRIVE, ErrorCode::pathNotFound},
      {ERROR_ACCESS_DENIED, ErrorCode::pathFileAccessError},
      {ERROR_TOO_MANY_OPEN_FILES, ErrorCode::pathFileAccessError},
      {ERROR_DISK_FULL, ErrorCode::pathFileAccessError},
      {ERROR_SHARING_VIOLATION, ErrorCode::permissionDenied},
      {ERROR_LOCK_VIOLATION, ErrorCode::permissionDenied},
      {ERROR_WRITE_PROTECT, ErrorCode::permissionDenied},
      {ERROR_CRC, ErrorCode::deviceIoError},
      {ERROR_NOT_READY, ErrorCode::diskNotReady},
      {ERROR_NOT_DOS_DISK, ErrorCode::diskMediaError},
      {ERROR_UNRECOGNIZED_MEDIA, ErrorCode::diskMediaError},
  };
  // Two fallbacks, so that a listed reason cannot pass just because its code equals the fallback:
  // ERROR_FILE_NOT_FOUND must give fileNotFound even when `otherwise` is pathFileAccessError.
  for (ErrorCode otherwise : {ErrorCode::fileNotFound, ErrorCode::pathFileAccessError}) {
    for (const auto& c : cases) {
      EXPECT_EQ(openErrorCode(static_cast<int>(c.reason), "da1.dat", otherwise), c.code)
          << "reason " << c.reason;
    }
    // A reason outside the table gives back the caller's fallback, whichever it is.
    EXPECT_EQ(openErrorCode(ERROR_INVALID_NAME, "da1.dat", otherwise), otherwise);
  }
}

TEST(WindowsOpenErrorCode, MissingFileDependsOnItsDirectory) {
  test_support::TempDir dir;
  // An ordinary file, used below as if it were a folder: "plain\\da1.dat" must count as a bad
  // path, not as a missing file.
  test_support::writeFile(dir / "plain", {1});
  const std::string root = dir.path().string();
  // The cases add both kinds of slash to root, which tests the mix only if root itself has
  // backslashes alone.
  ASSERT_EQ(root.find('/'), std::string::npos) << "expected a Windows path: " << root;
  const std::pair<std::string, ErrorCode> cases[] = {
      {"da1.dat", ErrorCode::fileNotFound},
      {root + "\\da1.dat", ErrorCode::fileNotFound},
      {root + "/da1.dat", ErrorCode::fileNotFound},
      {root + "\\sub\\da1.dat", ErrorCode::pathNotFound},
      {root + "\\plain\\da1.dat", ErrorCode::pathNotFound},
  };
  for (const auto& [path, code] : cases) {
    // The reason is the same for each case, so the folder part of the path decides: a bare name or
    // an existing folder gives fileNotFound, a missing folder or a file in its place gives
    // pathNotFound.
    EXPECT_EQ(openErrorCode(ERROR_FILE_NOT_FOUND, path, ErrorCode::pathFileAccessError), code)
        << path;
  }
}

TEST(WindowsDataFile, OpensWhatIsThereAndNamesWhyNot) {
  test_support::TempDir dir;
  const auto missingDirectory = DataFile::openForReading((dir / "sub" / "da1.dat").string());
  EXPECT_FALSE(missingDirectory.isOpen());
  EXPECT_EQ(openErrorCode(missingDirectory.failure(), (dir / "sub" / "da1.dat").string(),
                          ErrorCode::fileNotFound),
            ErrorCode::pathNotFound);
  const auto missing = DataFile::openForReading((dir / "da1.dat").string());
  EXPECT_EQ(openErrorCode(missing.failure(), (dir / "da1.dat").string(), ErrorCode::fileNotFound),
            ErrorCode::fileNotFound);

  // Held by a program that shares it with nobody: "Permission denied", as under SHARE.
  test_support::writeFile(dir / "held.dat", {1, 2, 3});
  // The share mode 0 refuses other opens until this handle is closed. It is closed right after the
  // attempt, so that the file can be opened again further down and removed with the folder.
  const HANDLE held = ::CreateFileW((dir / "held.dat").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto refused = DataFile::openForReading((dir / "held.dat").string());
  ::CloseHandle(held);
  EXPECT_FALSE(refused.isOpen());
  // failure() is read after CloseHandle, so it must be the reason kept from the open, not the
  // thread's current last error.
  EXPECT_EQ(openErrorCode(refused.failure(), (dir / "held.dat").string(), ErrorCode::fileNotFound),
            ErrorCode::permissionDenied);

  // A folder opens successfully, and so does NUL below. isOpen() alone therefore does not tell a
  // caller that it has a file with contents; isRegularFile() must be asked too.
  auto directory = DataFile::openForReading(dir.path().string());
  ASSERT_TRUE(directory.isOpen());
  EXPECT_FALSE(directory.isRegularFile());
  EXPECT_TRUE(DataFile::openForReading((dir / "held.dat").string()).isRegularFile());
  auto device = DataFile::openForReading("NUL");
  ASSERT_TRUE(device.isOpen());
  EXPECT_FALSE(device.isRegularFile());
}

// The bytes that text mode would change: Ctrl+Z ends a text file, "\r\n" becomes "\n".
TEST(WindowsDataFile, ReadsEveryByteAsItIs) {
  test_support::TempDir dir;
  const test_support::Bytes bytes{0x1A, '\r', '\n', 0x00, '\n', 0xFF, '\r'};
  test_support::writeFile(dir / "bytes.dat", bytes);
  auto file = DataFile::openForReading((dir / "bytes.dat").string());
  ASSERT_TRUE(file.isOpen());
  std::uint8_t buffer[16] = {};
  // The buffer is larger than the file, so the count must be exactly 7. The first byte is 0x1A, at
  // which a text-mode read would already have stopped.
  ASSERT_EQ(file.read(buffer, sizeof buffer), static_cast<long>(bytes.size()));
  EXPECT_EQ(test_support::Bytes(buffer, buffer + bytes.size()), bytes);
}

TEST(WindowsDataFile, ReadsAtPositionsPastFourGigabytesWithoutMoving) {
  test_support::TempDir dir;
  const auto path = dir / "large.dat";
  // An offset cut to 32 bits would become 10, which lies in the unwritten gap and not on the 'Z'.
  const std::uint64_t beyond = (std::uint64_t{1} << 32) + 10;
  {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // WriteFile needs somewhere to put the count when it is given no OVERLAPPED.
    DWORD put = 0;
    ::WriteFile(file, "A", 1, &put, nullptr);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(beyond);
    ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN);  // the gap stays unwritten
    ::WriteFile(file, "Z", 1, &put, nullptr);
    ::CloseHandle(file);
  }
  auto file = DataFile::openForRecords(path.string());
  ASSERT_TRUE(file.isOpen());
  std::uint8_t byte = 0;
  ASSERT_EQ(file.readAt(beyond, &byte, 1), 1);
  EXPECT_EQ(byte, 'Z');
  // 'Z' is the last byte, so the next position is exactly the end of the file: that gives 0, not
  // an error.
  EXPECT_EQ(file.readAt(beyond + 1, &byte, 1), 0) << "past the end reads nothing";
  // On an ordinary handle a ReadFile at a given offset also moves the file position. read() must
  // still begin at offset 0, where the 'A' is.
  ASSERT_EQ(file.read(&byte, 1), 1) << "readAt moved the position";
  EXPECT_EQ(byte, 'A');
}

TEST(WindowsDataFile, RecordFileIsCreatedWhenMissingAndReadOnlyWhenProtected) {
  test_support::TempDir dir;
  // Opening for records makes a missing file, with no bytes in it, where openForReading reports a
  // failure.
  const auto created = DataFile::openForRecords((dir / "da6.dat").string());
  EXPECT_TRUE(created.isOpen());
  EXPECT_TRUE(std::filesystem::exists(dir / "da6.dat"));
  EXPECT_EQ(std::filesystem::file_size(dir / "da6.dat"), 0U);

  test_support::writeFile(dir / "locked.dat", {7});
  // The attribute makes Windows refuse write access, so the open succeeds only by settling for
  // reading. It is cleared at the end so that the folder can be removed.
  ASSERT_TRUE(::SetFileAttributesW((dir / "locked.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  auto readOnly = DataFile::openForRecords((dir / "locked.dat").string());
  EXPECT_TRUE(readOnly.isOpen());
  std::uint8_t byte = 0;
  EXPECT_EQ(readOnly.readAt(0, &byte, 1), 1);
  EXPECT_EQ(byte, 7);
  ::SetFileAttributesW((dir / "locked.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsPaths, DriveLettersAndBothSlashes) {
  EXPECT_TRUE(isAbsolutePath("C:\\x.png"));
  EXPECT_TRUE(isAbsolutePath("c:/x.png"));
  // A network share is absolute without a drive letter.
  EXPECT_TRUE(isAbsolutePath("\\\\server\\share\\x.png"));
  EXPECT_FALSE(isAbsolutePath("x.png"));
  EXPECT_FALSE(isAbsolutePath("sub\\x.png"));
  EXPECT_FALSE(isAbsolutePath("C:x.png")) << "in drive C's current directory";
  EXPECT_EQ(pathFrom("D:\\games", "C:\\x.png"), "C:\\x.png");
  EXPECT_EQ(pathFrom("D:\\games", "sub\\x.png"), "D:\\games\\sub\\x.png");
  // A leading backslash without a drive means the root of the base folder's drive, so "games" is
  // dropped. For a base on a share, that root is the server and share together.
  EXPECT_EQ(pathFrom("D:\\games", "\\x.png"), "D:\\x.png") << "the root of the same drive";
  // "D:x.png" is relative to the current folder of drive D. The base is on D, so it stands in for
  // that folder; for "C:x.png" it cannot, and the path stays as given.
  EXPECT_EQ(pathFrom("D:\\games", "D:x.png"), "D:\\games\\x.png");
  EXPECT_EQ(pathFrom("D:\\games", "C:x.png"), "C:x.png") << "another drive's current directory";
  EXPECT_EQ(pathFrom("\\\\server\\share\\games", "\\x.png"), "\\\\server\\share\\x.png");
  // An empty path stays empty and does not turn into the base folder, so it can still mean that no
  // path was given.
  EXPECT_EQ(pathFrom("D:\\games", ""), "");
}

// The OS layer takes UTF-8; Windows' own names are UTF-16.
TEST(WindowsPaths, NamesOutsideTheCodePageSurvive) {
  test_support::TempDir dir;
  const std::filesystem::path wideName = dir.path() / L"k\u00e9strum-\u00df.dat";
  const std::string utf8 = dir.path().string() + "\\k\xc3\xa9strum-\xc3\x9f.dat";
  writeOutputFile(utf8, std::vector<std::uint8_t>{1, 2});
  EXPECT_TRUE(std::filesystem::exists(wideName));
  EXPECT_EQ(readFileStart(utf8, 100), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_TRUE(DataFile::openForReading(utf8).isOpen());
}

// The threads library's own absolute sleep returns at once on Windows: a pacer built on it
// would spin a core.
TEST(WindowsClock, SleepingToDeadlinesWaitsWithoutSpinning) {
  const auto start = Clock::now();
  const double cpuBefore = processCpuSeconds();
  auto deadline = start;
  for (int frame = 0; frame < 30; ++frame) {
    // Each deadline is counted from the last deadline, not from the time of waking, so lateness
    // does not add up: 30 frames of 10 ms end 300 ms after the start.
    deadline += std::chrono::milliseconds(10);
    EXPECT_TRUE(sleepUntil(deadline));
    EXPECT_GE(Clock::now(), deadline) << "woke before the deadline in frame " << frame;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = processCpuSeconds() - cpuBefore;
  // Twice the 300 ms, which leaves room for a busy machine and coarse timers.
  EXPECT_LT(wall, 0.6) << "the 300 ms of deadlines took far longer";
  // Waiting by spinning would use about as much CPU as wall time. For 0.3 s of sleeping the limit
  // is 0.1 s.
  EXPECT_LT(cpu, wall / 3) << "CPU " << cpu << " s in " << wall << " s of sleeping";
  // The result is true although there was nothing to wait for: the deadline has been reached.
  EXPECT_TRUE(sleepUntil(start - std::chrono::seconds(1))) << "a past deadline returns at once";
}

}  // namespace
}  // namespace kestrum
