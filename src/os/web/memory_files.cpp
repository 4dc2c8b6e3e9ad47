// The page's set of data files, and the files open in it.
#include "os/web/memory_files.h"

namespace kestrum {
namespace {

// The game names its files without a folder; "./da1.dat" is the same file.
std::string plainName(const std::string& name) {
  // Searching from position 0 alone makes this a prefix test, and one "./" is cut: "././a" becomes
  // "./a".
  return name.rfind("./", 0) == 0 ? name.substr(2) : name;
}

}  // namespace

MemoryFiles& MemoryFiles::ofPage() {
  static MemoryFiles files;  // one page, one set of files
  return files;
}

void MemoryFiles::replaceAll(std::map<std::string, FileBytes> files) {
  files_.clear();
  for (auto& file : files) {
    // Keys are stored as given while lookups strip "./", so names must come without it.
    files_[file.first] = std::make_shared<const FileBytes>(std::move(file.second));
  }
}

void MemoryFiles::replaceSome(std::map<std::string, FileBytes> files) {
  for (auto& file : files) {
    // The entry gets a new buffer instead of changed bytes, so a handle opened earlier reads on in
    // the old one.
    files_[file.first] = std::make_shared<const FileBytes>(std::move(file.second));
  }
}

std::vector<std::string> MemoryFiles::names() const {
  std::vector<std::string> all;
  all.reserve(files_.size());
  for (const auto& file : files_) all.push_back(file.first);
  return all;
}

// The pointer is borrowed: it lasts while the set or an open handle holds those bytes.
const FileBytes* MemoryFiles::find(const std::string& name) const {
  const auto found = files_.find(plainName(name));
  return found == files_.end() ? nullptr : found->second.get();
}

bool MemoryFiles::contains(const std::string& name) const {
  return files_.count(plainName(name)) != 0;
}

int MemoryFiles::open(const std::string& name, bool create) {
  auto found = files_.find(plainName(name));
  if (found == files_.end()) {
    if (!create) return -1;
    found = files_.emplace(plainName(name), std::make_shared<const FileBytes>()).first;
  }
  // Numbers are not reused after a close, so a stale handle cannot reach a file opened later.
  const int handle = nextHandle_++;
  open_[handle] = {found->second, 0};
  return handle;
}

void MemoryFiles::close(int handle) {
  open_.erase(handle);
}

const FileBytes* MemoryFiles::bytes(int handle) const {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : found->second.bytes.get();
}

std::size_t& MemoryFiles::position(int handle) {
  // A handle that is not open throws std::out_of_range here, where `bytes` gives null.
  return open_.at(handle).position;
}

}  // namespace kestrum
