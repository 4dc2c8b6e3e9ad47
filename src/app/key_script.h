// Key scripts: one "POLL KEY" event a line, feeding the keyboard queue before a given poll.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/key.h"

namespace kestrum {

struct ScriptedKey {
  std::uint64_t poll = 0;
  Key key;
  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

class KeyScriptError : public std::runtime_error {
 public:
  KeyScriptError(std::size_t line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// Polls count from 1 and must not go down from one line to the next. "#" starts a comment.
std::vector<ScriptedKey> parseKeyScript(std::string_view text);

// The line that parseKeyScript reads back as this key for this poll.
std::string keyScriptLine(std::uint64_t poll, const KeyText& text);

}  // namespace kestrum
