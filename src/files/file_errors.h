// How the host system's reasons for a refused open become the run-time's error codes.
#pragma once

#include <string>

#include "runtime/run_time_error.h"

namespace kestrum {

// `err` is the errno of a failed open of `path`; `otherwise` is the code for reasons that have
// none of their own.
ErrorCode openErrorCode(int err, const std::string& path, ErrorCode otherwise);

// The code for a read or position change that the system refused.
ErrorCode readErrorCode(int err);

// Reads until `size` bytes are in or the file ends; -1 (errno set) when the system refuses.
long readFully(int fd, unsigned char* buffer, unsigned long size);

}  // namespace kestrum
