// Whole files in and out; output goes to a temporary file that is renamed when complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

using Bytes = std::vector<std::uint8_t>;

// Throws ToolError naming the file and the reason.
Bytes readFileBytes(const std::string& path);

// Writes beside `path` under a temporary name, then renames it over `path`: a failure at any
// point leaves no file, or the old one, behind. Throws ToolError.
void writeFileAtomically(const std::string& path, const Bytes& bytes);

}  // namespace kestrum
