// Whole files as bytes or text, for writing fixtures and reading results back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::test_support {

using Bytes = std::vector<std::uint8_t>;

// Each throws std::runtime_error when the file cannot be written or read.
void writeFile(const std::filesystem::path& path, const Bytes& bytes);
void writeTextFile(const std::filesystem::path& path, const std::string& text);
Bytes readFile(const std::filesystem::path& path);
std::string readTextFile(const std::filesystem::path& path);

}  // namespace kestrum::test_support
