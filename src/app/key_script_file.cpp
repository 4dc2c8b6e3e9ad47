// A key script file: read through once before the run, then read again as the run uses it.
#include "app/key_script_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/quoted.h"
#include "os/c_file.h"
#include "os/native_path.h"
#include "os/whole_file.h"

namespace kestrum {
namespace {

// Far beyond any script a person or a recording writes: millions of lines. Only a script that
// is not a regular file (a pipe) is held whole, and only that one is held to it.
constexpr std::size_t largestKeyScript = std::size_t{64} << 20;

// The script read again during the run: the file opened for each piece and closed again, so that a
// long run holds no descriptor for its script between pieces (a run may have one spare), and not
// opened at all once its `size` bytes, as the first reading found them, are read (a short script is
// read in one piece). A file that cannot be read again is a usage error at the poll that needed the
// piece.
class ReopenedFile final : public KeyScriptSource {
 public:
  ReopenedFile(std::string path, std::size_t size) : path_(std::move(path)), size_(size) {}
  std::size_t read(char* into, std::size_t room) override {
    const std::size_t left = size_ - offset_;
    if (left == 0) return 0;
    room = std::min(room, left);
    CFile file = openForReading(path_);
    if (!file || std::fseek(file.get(), static_cast<long>(offset_), SEEK_SET) != 0) {
      throw UsageError("cannot read key script " + inQuotes(path_) + " again during the run");
    }
    const std::size_t count = std::fread(into, 1, room, file.get());
    if (std::ferror(file.get()) != 0) {
      throw UsageError("cannot read key script " + inQuotes(path_) + " again during the run");
    }
    offset_ += count;
    return count;
  }

 private:
  std::string path_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// The first reading, through a file held open, counting its bytes.
class OpenFile final : public KeyScriptSource {
 public:
  explicit OpenFile(std::FILE* file) : file_(file) {}
  std::size_t read(char* into, std::size_t room) override {
    const std::size_t count = std::fread(into, 1, room, file_);
    size_ += count;
    return count;
  }
  std::size_t size() const { return size_; }

 private:
  std::FILE* file_;
  std::size_t size_ = 0;
};

ScriptedKeys heldWhole(const std::string& path) {
  std::string text;
  try {
    const auto bytes = readFileStart(path, largestKeyScript + 1);
    if (bytes.size() > largestKeyScript) {
      throw UsageError("key script " + inQuotes(path) + " holds more than " +
                       std::to_string(largestKeyScript >> 20) + " MiB, more than a key script may");
    }
    text.assign(bytes.begin(), bytes.end());
  } catch (const FileError& error) {
    throw UsageError("cannot read key script " + inQuotes(path) + ": " + error.what());
  }
  try {
    return parseKeyScript(text);
  } catch (const KeyScriptError& error) {
    throw UsageError("key script " + inQuotes(path) + ", " + error.what());
  }
}

}  // namespace

ScriptedKeys readKeyScriptFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(nativePath(path), error)) return heldWhole(path);
  CFile file = openForReading(path);
  if (!file) return heldWhole(path);  // which says why it cannot be read
  // Read through once, so that a wrong line is found before the run.
  bool any = false;
  std::size_t size = 0;
  try {
    KeyScriptReader through(std::make_unique<OpenFile>(file.get()));
    if (through.next()) {
      any = true;
      while (through.next()) {
      }
    }
    size = static_cast<OpenFile&>(through.source()).size();
  } catch (const KeyScriptError& failure) {
    throw UsageError("key script " + inQuotes(path) + ", " + failure.what());
  }
  if (std::ferror(file.get()) != 0) return heldWhole(path);
  // Read again from where the run started, whatever directory it is in by then.
  std::string whole = path;
  if (const auto absolute = std::filesystem::absolute(nativePath(path), error); !error) {
    whole = utf8Name(absolute);
  }
  return {std::make_unique<KeyScriptReader>(std::make_unique<ReopenedFile>(whole, size)), any,
          path};
}

}  // namespace kestrum
