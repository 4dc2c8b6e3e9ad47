// Standard input, output and error: made safe to use at start, and checked at the end.
#pragma once

#include <string>

namespace kestrum {

// Opens /dev/null (or the system's like of it) on each of standard input, output and error that
// is closed, so that no file opened later takes its number and gets the program's messages.
// Call before anything else opens a file.
void reopenClosedStandardStreams();

// Writes out what standard output still holds and closes it. False, with the reason in `why`,
// when anything written to it was lost (a full disk, /dev/full).
bool closeStandardOutput(std::string& why);

// Why standard output can take nothing more, when the system can still say so after the write
// that failed (a pipe whose reader has gone: "Broken pipe"); empty otherwise.
std::string standardOutputRefusal();

}  // namespace kestrum
