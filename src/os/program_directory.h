// Where the running program's own executable is.
#pragma once

#include <optional>
#include <string>

namespace kestrum {

// The directory of the executable file, symbolic links resolved; nothing when the system
// cannot say.
std::optional<std::string> programDirectory();

}  // namespace kestrum
