// The directory the program was started from, and moving into the data directory.
#pragma once

#include <optional>
#include <string>

namespace kestrum {

// The current directory, or nothing when the system cannot name it (it was removed, say).
std::optional<std::string> currentDirectory();

// Makes `path` the current directory; false, with the system's reason in `why`, when it cannot.
bool enterDirectory(const std::string& path, std::string& why);

bool isAbsolutePath(const std::string& path);

// `path` taken from `directory` when it is relative.
std::string pathFrom(const std::string& directory, const std::string& path);

}  // namespace kestrum
