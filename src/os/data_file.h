// An open data file of the game's: read whole blocks or records, closed when it goes away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace kestrum {

// Opened in binary mode and never inherited by another program. An open never waits (a FIFO or
// a device opens at once, and isRegularFile() then says it is none), and one that a signal cuts
// short is tried again. A failed open leaves the object closed, with the system's reason in
// failure() for the error mapping.
class DataFile {
 public:
  DataFile() = default;
  DataFile(DataFile&& other) noexcept
      : handle_(std::exchange(other.handle_, -1)), failure_(other.failure_) {}
  DataFile& operator=(DataFile&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, -1);
      failure_ = other.failure_;
    }
    return *this;
  }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile() { close(); }

  static DataFile openForReading(const std::string& path);
  // Read-write first. A missing file is created empty (never over another file); a file that
  // may not be written is opened for reading only. An existing file is never truncated.
  static DataFile openForRecords(const std::string& path);

  bool isOpen() const { return handle_ >= 0; }
  // The system's reason for the last refusal: an errno value, on Windows its error code.
  int failure() const { return failure_; }
  // False for a directory, a FIFO, a device: nothing a data file can be.
  bool isRegularFile() const;

  // Reads from the current position until `size` bytes are in or the file ends; -1 when the
  // system refuses (failure() then says why).
  long read(std::uint8_t* buffer, std::size_t size);
  // Reads at `position` without moving; as read() otherwise.
  long readAt(std::uint64_t position, std::uint8_t* buffer, std::size_t size);

 private:
  explicit DataFile(int handle, int failure) : handle_(handle), failure_(failure) {}
  void close();  // each system's own

  int handle_ = -1;
  int failure_ = 0;
};

}  // namespace kestrum
