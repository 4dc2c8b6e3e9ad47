// The browser's reasons for a refused open: its files are in memory, so a missing one is all.
#include "os/file_errors.h"

#include <cerrno>

namespace kestrum {

ErrorCode openErrorCode(int err, const std::string&, ErrorCode otherwise) {
  return err == ENOENT ? ErrorCode::fileNotFound : otherwise;
}

ErrorCode readErrorCode(int) {
  return ErrorCode::deviceIoError;
}

}  // namespace kestrum
