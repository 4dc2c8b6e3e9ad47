// Nothing is reopened on Windows: the program's files are Windows handles, never the C
// library's numbers 0 to 2, and the one C stream it opens (a PNG read) is read-only, so no
// message can land in a file. A program started from the desktop has no standard output at all,
// which the message box stands in for.
#include "os/standard_streams.h"

namespace kestrum {

void reopenClosedStandardStreams() {}

// Nothing more is looked at here: a pipe's end tells no reason after the write that failed.
std::string standardOutputRefusal() {
  return {};
}

}  // namespace kestrum
