// Scratch directories, files and child processes for the tests.
#include "support/test_support.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kestrum::testing {

TempDir::TempDir() {
  // A random name, made only if it is new (create_directory is false for an existing one).
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = base / ("kestrum-test-" + std::to_string(random() % 1000000000000));
    if (std::filesystem::create_directory(candidate)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may take permissions away; give them back so that everything can be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void writeTextFile(const std::filesystem::path& path, const std::string& text) {
  writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes pictureFile(std::uint16_t segment, std::uint16_t offset, const Bytes& data,
                  std::uint8_t marker) {
  const auto length = static_cast<std::uint16_t>(data.size());
  Bytes bytes(7 + data.size());
  bytes[0] = marker;
  const std::uint16_t words[3] = {segment, offset, length};
  for (int i = 0; i < 3; ++i) {
    bytes[1 + 2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    bytes[2 + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  std::copy(data.begin(), data.end(), bytes.begin() + 7);
  return bytes;
}

Bytes wholeScreenPicture(const PixelMemory& pixels) {
  return pictureFile(0xA000, 0, Bytes(pixels.begin(), pixels.end()));
}

RunResult runKestrum(const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory, int timeoutSeconds) {
  return runProgram(KESTRUM_BINARY, arguments, directory, timeoutSeconds);
}

IndexedImage readDump(const std::filesystem::path& path) {
  const PngFile png = readPng(path.string());
  if (!png.indexed) throw std::runtime_error(path.string() + " is not an indexed PNG");
  return png.image;
}

}  // namespace kestrum::testing
