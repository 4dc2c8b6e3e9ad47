// A run's keys, from memory or from the reader.
#include "app/scripted_keys.h"

namespace kestrum {

ScriptedKeys::ScriptedKeys(std::unique_ptr<KeyStream> reader, bool any, std::string path)
    : reader_(std::move(reader)), any_(any), path_(std::move(path)) {}

const ScriptedKey* ScriptedKeys::next() {
  if (!reader_) return nextHeld_ < held_.size() ? &held_[nextHeld_] : nullptr;
  if (!pending_) pending_ = reader_->next();
  return pending_ ? &*pending_ : nullptr;
}

void ScriptedKeys::take() {
  if (!reader_) {
    ++nextHeld_;
    return;
  }
  pending_.reset();
}

}  // namespace kestrum
