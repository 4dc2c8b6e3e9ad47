// The keyboard queue: keys wait here, in typing order, until a poll takes them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "runtime/key.h"

namespace kestrum {

class KeyboardQueue {
 public:
  static constexpr std::size_t capacity = 15;

  // A key typed into a full queue is lost, as on the old keyboard buffer.
  bool push(Key key) {
    if (size_ == capacity) return false;
    keys_[(first_ + size_) % capacity] = key;
    ++size_;
    return true;
  }

  std::optional<Key> take() {
    if (size_ == 0) return std::nullopt;
    Key key = keys_[first_];
    first_ = (first_ + 1) % capacity;
    --size_;
    return key;
  }

  void clear() { first_ = size_ = 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  std::array<Key, capacity> keys_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace kestrum
