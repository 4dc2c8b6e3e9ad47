// Whole files through the standard streams.
#include "support/file_bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kestrum::test_support {

// Moves whole files between disk and memory in binary mode, so that no line ending is translated;
// the text versions only convert to and from bytes around the other two.
void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed through the write, so this one check covers both.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void writeTextFile(const std::filesystem::path& path, const std::string& text) {
  writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  // Stream buffer iterators skip no white space, and an empty file gives empty Bytes.
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string readTextFile(const std::filesystem::path& path) {
  const Bytes bytes = readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace kestrum::test_support
