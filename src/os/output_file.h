// A file the program writes as it goes (the key recording): created or emptied, written
// byte for byte (no line-end translation), and not inherited by other programs.
#pragma once

#include <cstdio>
#include <string>

namespace kestrum {

// Null, with errno set, when the system refuses.
std::FILE* openOutputFile(const std::string& path);

}  // namespace kestrum
