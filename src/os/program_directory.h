// Where the running program's own executable is.
#pragma once

#include <optional>
#include <string>

namespace kestrum {

// The directory of the executable file, symbolic links resolved: from the system where it
// keeps it (Linux's /proc), else from the name the program was started by, as it was at the
// start (programStarted); nothing when neither says. Never the current directory.
std::optional<std::string> programDirectory();

// Called once, at the start, before the current directory changes: where a system does not say
// which file the program is, the name it was started by (argv[0]) still can, but only from the
// directory it was started in, or through PATH.
void programStarted(const char* startedAs);

}  // namespace kestrum
