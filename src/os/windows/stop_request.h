// The process-wide stop request on Windows, shared by the console control handler that makes it
// and the sleep that it cuts short.
#pragma once

namespace kestrum {

// A manual-reset event, set once a stop has been asked for (a HANDLE; void* keeps <windows.h>
// out of this header).
void* stopRequestEvent();

}  // namespace kestrum
