// How the system's reasons for a refused open or read become run-time error codes.
#include "os/file_errors.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

// One errno and the code expected for it, used for both the open and the read table.
struct OpenCase {
  int err;
  ErrorCode code;
};

// For a name in an existing directory; `otherwise` only applies to reasons without a code.
TEST(OpenErrorCode, EachReasonHasItsCode) {
  const OpenCase cases[] = {
      {ENOENT, ErrorCode::fileNotFound},          {ENOTDIR, ErrorCode::pathNotFound},
      {EACCES, ErrorCode::pathFileAccessError},   {EPERM, ErrorCode::pathFileAccessError},
      {EISDIR, ErrorCode::pathFileAccessError},   {EMFILE, ErrorCode::pathFileAccessError},
      {ENFILE, ErrorCode::pathFileAccessError},   {ENOSPC, ErrorCode::pathFileAccessError},
      {EDQUOT, ErrorCode::pathFileAccessError},   {EROFS, ErrorCode::permissionDenied},
      {ETXTBSY, ErrorCode::permissionDenied},     {EBUSY, ErrorCode::permissionDenied},
      {EWOULDBLOCK, ErrorCode::permissionDenied}, {EIO, ErrorCode::deviceIoError},
      {ENXIO, ErrorCode::diskNotReady},           {ENODEV, ErrorCode::diskNotReady},
      {ENOMEDIUM, ErrorCode::diskNotReady},       {EMEDIUMTYPE, ErrorCode::diskMediaError},
      {ELOOP, ErrorCode::pathFileAccessError},
  };
  // Two defaults are tried so that a reason which fell through to the caller's default would show:
  // ENOENT passed through would match in the first round but give pathFileAccessError in the
  // second.
  for (ErrorCode otherwise : {ErrorCode::fileNotFound, ErrorCode::pathFileAccessError}) {
    for (const auto& c : cases) {
      EXPECT_EQ(openErrorCode(c.err, "da1.dat", otherwise), c.code)
          << "errno " << c.err << " (" << std::strerror(c.err) << ")";
    }
  }
}

TEST(OpenErrorCode, ReasonsWithoutACodeTakeTheCallersDefault) {
  // With two different defaults, a fixed code for one of these reasons would fail at least one of
  // the checks.
  for (int err : {ENAMETOOLONG, EINVAL, EFAULT}) {
    EXPECT_EQ(openErrorCode(err, "da1.dat", ErrorCode::fileNotFound), ErrorCode::fileNotFound);
    EXPECT_EQ(openErrorCode(err, "da1.dat", ErrorCode::pathFileAccessError),
              ErrorCode::pathFileAccessError);
  }
}

// A missing name is "File not found" when its directory exists and "Path not found" when not.
TEST(OpenErrorCode, MissingNameDependsOnItsDirectory) {
  test_support::TempDir dir;
  test_support::writeFile(dir / "plain", {1});
  // ENOENT is passed each time, so the code has to come from looking at the path. A bare name
  // counts as being in an existing directory. sub was never created and plain is a file, so
  // neither can be the directory of da1.dat. The last name's directory is the root.
  const std::pair<std::string, ErrorCode> cases[] = {
      {"da1.dat", ErrorCode::fileNotFound},
      {(dir / "da1.dat").string(), ErrorCode::fileNotFound},
      {(dir / "sub" / "da1.dat").string(), ErrorCode::pathNotFound},
      {(dir / "plain" / "da1.dat").string(), ErrorCode::pathNotFound},
      {"/da1-not-here.dat", ErrorCode::fileNotFound},
  };
  for (const auto& [path, code] : cases) {
    // This default is not an expected code in the table, so falling back to it fails.
    EXPECT_EQ(openErrorCode(ENOENT, path, ErrorCode::pathFileAccessError), code) << path;
  }
}

TEST(ReadErrorCode, DiskFailures) {
  // A read has no caller's default: EBADF and EINVAL become deviceIoError here, although EINVAL on
  // an open takes the default.
  const OpenCase cases[] = {
      {EIO, ErrorCode::deviceIoError},      {ENXIO, ErrorCode::diskNotReady},
      {ENOMEDIUM, ErrorCode::diskNotReady}, {EMEDIUMTYPE, ErrorCode::diskMediaError},
      {EBADF, ErrorCode::deviceIoError},    {EINVAL, ErrorCode::deviceIoError}};
  for (const auto& c : cases) EXPECT_EQ(readErrorCode(c.err), c.code) << "errno " << c.err;
}

}  // namespace
}  // namespace kestrum
