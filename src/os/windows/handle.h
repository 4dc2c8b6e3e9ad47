// An owned Windows handle, closed when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

namespace kestrum {

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }

  HANDLE get() const { return handle_; }
  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void reset(HANDLE handle) {
    close();
    handle_ = handle;
  }
  // False when the system reports a failure, which a write can first show here.
  bool close() { return !isOpen() || ::CloseHandle(release()) != 0; }

 private:
  HANDLE handle_;
};

// Windows keeps handles within 32 bits so that they can be passed between 32- and 64-bit
// programs; the OS layer's objects store one as an int, -1 being none.
inline int storedHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(::HandleToLong(handle));
}

inline HANDLE handleOfStored(int stored) {
  return stored < 0 ? INVALID_HANDLE_VALUE : ::LongToHandle(stored);
}

}  // namespace kestrum
