// How the host system's reasons for a refused open become the run-time's error codes.
#pragma once

#include <string>

#include "runtime/run_time_error.h"

namespace kestrum {

// `err` is the system's reason (an errno value, on Windows its error code) for a failed open of
// `path`; `otherwise` is the code for reasons that have none of their own.
ErrorCode openErrorCode(int err, const std::string& path, ErrorCode otherwise);

// The code for a read or position change that the system refused.
ErrorCode readErrorCode(int err);

}  // namespace kestrum
