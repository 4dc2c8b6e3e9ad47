// The browser's data files: the page holds them in memory, one data set at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

using FileBytes = std::vector<std::uint8_t>;

// The page has one set of files: it puts a data set here, and DataFile opens from here. The old
// machine read them from the current directory and created a missing palette file there; a
// page can reach no folder of the player's, so a created file joins this set, as on a disk,
// and is gone with the page.
class MemoryFiles {
 public:
  static MemoryFiles& ofPage();

  // Takes the place of the whole set; files still open keep their contents until closed.
  void replaceAll(std::map<std::string, FileBytes> files);
  // Takes the place of these files only; the others stay as they are.
  void replaceSome(std::map<std::string, FileBytes> files);
  bool contains(const std::string& name) const;
  // The files of the set by name, and their bytes (nothing for a file not in the set).
  std::vector<std::string> names() const;
  const FileBytes* find(const std::string& name) const;

  // An open file: its bytes and the read position. Handles count from 0; -1 is none.
  int open(const std::string& name, bool create);
  void close(int handle);
  const FileBytes* bytes(int handle) const;
  std::size_t& position(int handle);

 private:
  struct OpenFile {
    std::shared_ptr<const FileBytes> bytes;
    std::size_t position = 0;
  };
  std::map<std::string, std::shared_ptr<const FileBytes>> files_;
  std::map<int, OpenFile> open_;
  int nextHandle_ = 0;
};

}  // namespace kestrum
