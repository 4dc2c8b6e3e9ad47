// Whole files in and out for the tools; output is written as every output file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/output_file.h"

namespace kestrum {

using Bytes = std::vector<std::uint8_t>;

// The most a file of each kind can hold that matters: a picture's header and its largest data
// block, a palette's 768 levels, a text palette of 256 lines with long names.
inline constexpr std::size_t largestPictureFile = 7 + 65535;
inline constexpr std::size_t largestPaletteFile = 768;
inline constexpr std::size_t largestTextPalette = 1 << 20;

// At most `limit` bytes from the start of the file; a file that holds more is refused with a
// ToolError that says so, unless `longerIsFine`, when the rest is simply not read.
Bytes readFileBytes(const std::string& path, std::size_t limit, bool longerIsFine = false);

// Throws ToolError naming the file and the reason; a protected target names --force.
void writeFileAtomically(const std::string& path, const Bytes& bytes,
                         const OutputRules& rules = {});

}  // namespace kestrum
