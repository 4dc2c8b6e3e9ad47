// Key scripts: one "POLL KEY" event a line, feeding the keyboard queue before a given poll.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

// A script's keys one at a time, in poll order.
class KeyStream {
 public:
  KeyStream() = default;
  KeyStream(const KeyStream&) = delete;
  KeyStream& operator=(const KeyStream&) = delete;
  virtual ~KeyStream() = default;
  // The next key, or none at the end. Throws KeyScriptError at a line that is wrong.
  virtual std::optional<ScriptedKey> next() = 0;
};

// Where a key script read as it is used comes from.
class KeyScriptSource {
 public:
  KeyScriptSource() = default;
  KeyScriptSource(const KeyScriptSource&) = delete;
  KeyScriptSource& operator=(const KeyScriptSource&) = delete;
  virtual ~KeyScriptSource() = default;
  // Fills `into` with up to `room` more bytes of the script and says how many; 0 at its end.
  virtual std::size_t read(char* into, std::size_t room) = 0;
};

// A key script read as it is used, a piece of its text at a time, so that a script of millions
// of lines takes no more memory than a short one. A line's words must fit in the buffer
// (bufferSize); a comment may run on past it.
class KeyScriptReader final : public KeyStream {
 public:
  static constexpr std::size_t bufferSize = std::size_t{64} * 1024;
  explicit KeyScriptReader(std::unique_ptr<KeyScriptSource> source);
  std::optional<ScriptedKey> next() override;
  // The bytes the reader has room for: bufferSize, however long the script.
  std::size_t capacity() const { return buffer_.size(); }
  KeyScriptSource& source() { return *source_; }

 private:
  // The next line without its comment, or none at the end of the script.
  std::optional<std::string_view> nextLine();
  bool fill();

  std::unique_ptr<KeyScriptSource> source_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // the unread part of the buffer
  std::size_t end_ = 0;
  bool ended_ = false;  // the source has nothing more
  std::size_t lineNumber_ = 0;
  std::uint64_t lastPoll_ = 0;
};

// The line that parseKeyScript reads back as this key for this poll.
std::string keyScriptLine(std::uint64_t poll, const KeyText& text);

}  // namespace kestrum
