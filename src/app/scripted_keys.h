// The keys of a run's script in poll order: held whole (a page's, a test's) or read from the
// file as the run comes to them.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/key_script.h"

namespace kestrum {

class ScriptedKeys {
 public:
  ScriptedKeys() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a parsed script is its keys
  ScriptedKeys(std::vector<ScriptedKey> keys) : held_(std::move(keys)) {}
  // Keys read as they are used from the file `path`. `any`: the script has a key at all
  // (known from reading it through once).
  ScriptedKeys(std::unique_ptr<KeyStream> reader, bool any, std::string path);

  // The next key not yet taken; none when the script is used up. Throws KeyScriptError where
  // the script read as it is used turns out wrong.
  const ScriptedKey* next();
  void take();
  // The script has keys at all, used or not.
  bool any() const { return any_ || !held_.empty(); }
  // The file a script read as it is used comes from; empty for one held whole.
  const std::string& path() const { return path_; }

 private:
  std::vector<ScriptedKey> held_;
  std::size_t nextHeld_ = 0;
  std::shared_ptr<KeyStream> reader_;   // shared by copies of the run's options
  std::optional<ScriptedKey> pending_;  // read from the reader, not yet taken
  bool any_ = false;
  std::string path_;
};

}  // namespace kestrum
