// What the game opens and closes in a directory, watched with inotify (Linux only).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::test_support {

// The opens and closes of the files in a directory, in the order they happened, from the time
// the object is made.
class FileEvents {
 public:
  struct Event {
    std::string name;
    bool opened = false;  // else closed
  };
  explicit FileEvents(const std::filesystem::path& directory);
  ~FileEvents();
  FileEvents(const FileEvents&) = delete;
  FileEvents& operator=(const FileEvents&) = delete;
  // The events since the last call.
  std::vector<Event> take();

 private:
  int watch_;
};

}  // namespace kestrum::test_support
