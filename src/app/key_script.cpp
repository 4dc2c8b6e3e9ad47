// Reading and writing key scripts.
#include "app/key_script.h"

#include <algorithm>
#include <charconv>

#include "app/key_names.h"
#include "app/quoted.h"

namespace kestrum {
namespace {

// Parses a key script line by line into keys ordered by poll, and writes single lines in the same
// form. A line is cut at "#", split into words by nextWord(), and then checked by parsePoll() and
// keyFromName(). The first fault throws KeyScriptError with its line number, so a caller never
// gets half a script.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// A word of the script as a message quotes it: short, and with no raw control bytes.
std::string quotedWord(std::string_view word) {
  return inQuotes(word, 32);
}

// Takes the word off the front of the caller's view, so repeated calls walk along the line. An
// empty result means only blanks were left.
std::string_view nextWord(std::string_view& rest) {
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  std::size_t length = 0;
  while (length < rest.size() && !isBlank(rest[length])) ++length;
  const auto word = rest.substr(0, length);
  rest.remove_prefix(length);
  return word;
}

std::uint64_t parsePoll(std::string_view word, std::size_t line) {
  std::uint64_t poll = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), poll);
  // This is tested before the general error so that 18446744073709551616, one past the largest
  // value, is called too large and not malformed.
  if (error == std::errc::result_out_of_range) {
    throw KeyScriptError(line, "poll number " + quotedWord(word) + " is too large");
  }
  // Reading front() needs a word that is not empty, which parseKeyScript() has checked before it
  // calls.
  if (error != std::errc{} || end != word.data() + word.size() || word.front() == '+') {
    throw KeyScriptError(line, quotedWord(word) + " is not a poll number");
  }
  if (poll == 0) throw KeyScriptError(line, "poll numbers count from 1");
  return poll;
}

}  // namespace

namespace {

// One line of a script without its comment: its key, none for a blank line.
std::optional<ScriptedKey> parseLine(std::string_view line, std::size_t lineNumber,
                                     std::uint64_t lastPoll) {
  const auto pollWord = nextWord(line);
  if (pollWord.empty()) return std::nullopt;
  const auto keyWord = nextWord(line);
  if (keyWord.empty()) throw KeyScriptError(lineNumber, "a key is missing after the poll number");
  if (!nextWord(line).empty()) throw KeyScriptError(lineNumber, "more than one key on the line");

  const std::uint64_t poll = parsePoll(pollWord, lineNumber);
  if (poll < lastPoll) {
    throw KeyScriptError(lineNumber, "poll " + std::to_string(poll) + " comes after poll " +
                                         std::to_string(lastPoll));
  }
  const auto key = keyFromName(keyWord);
  if (!key) throw KeyScriptError(lineNumber, "unknown key " + quotedWord(keyWord));
  return ScriptedKey{poll, *key};
}

}  // namespace

std::vector<ScriptedKey> parseKeyScript(std::string_view text) {
  std::vector<ScriptedKey> keys;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    line = line.substr(0, line.find('#'));
    if (auto key = parseLine(line, lineNumber, keys.empty() ? 0 : keys.back().poll)) {
      keys.push_back(*key);
    }
  }
  return keys;
}

KeyScriptReader::KeyScriptReader(std::unique_ptr<KeyScriptSource> source)
    : source_(std::move(source)), buffer_(bufferSize) {}

bool KeyScriptReader::fill() {
  if (ended_) return false;
  if (start_ > 0) {  // what is left of the buffer goes to its start
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= start_;
    start_ = 0;
  }
  if (end_ == buffer_.size()) return false;
  const std::size_t count = source_->read(buffer_.data() + end_, buffer_.size() - end_);
  if (count == 0) ended_ = true;
  end_ += count;
  return count > 0;
}

std::optional<std::string_view> KeyScriptReader::nextLine() {
  std::size_t scanned = 0;  // bytes of the line already looked at, from start_
  while (true) {
    const char* begin = buffer_.data() + start_;
    const std::string_view unread(begin, end_ - start_);
    const auto newline = unread.find('\n', scanned);
    if (newline != std::string_view::npos || (ended_ && !unread.empty())) {
      const std::size_t length = newline == std::string_view::npos ? unread.size() : newline;
      start_ += newline == std::string_view::npos ? length : length + 1;
      ++lineNumber_;
      std::string_view line = unread.substr(0, length);
      return line.substr(0, line.find('#'));
    }
    if (ended_) return std::nullopt;
    scanned = unread.size();
    if (fill()) continue;
    if (ended_) continue;
    // The buffer is full of the line's start, with no end: past a comment's sign the rest of
    // the line is skipped, a piece at a time; words longer than the buffer are refused.
    const std::string_view full(buffer_.data(), end_);
    const auto hash = full.find('#');
    if (hash == std::string_view::npos) {
      // A poll number too long says so, as it would whole.
      std::string_view words = full;
      if (const auto pollWord = nextWord(words); !pollWord.empty()) {
        parsePoll(pollWord, lineNumber_ + 1);
      }
      throw KeyScriptError(lineNumber_ + 1,
                           "the line is longer than " + std::to_string(bufferSize) + " bytes");
    }
    const std::size_t kept = hash + 1;  // the words and the comment's sign
    while (true) {
      end_ = kept;
      const std::size_t count = source_->read(buffer_.data() + kept, buffer_.size() - kept);
      if (count == 0) {
        ended_ = true;
        break;
      }
      const auto found = std::string_view(buffer_.data() + kept, count).find('\n');
      if (found != std::string_view::npos) {  // what follows the line's end stays
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(kept + found),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(kept + count),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(kept));
        end_ = kept + count - found;
        break;
      }
    }
    scanned = hash;
  }
}

std::optional<ScriptedKey> KeyScriptReader::next() {
  while (const auto line = nextLine()) {
    if (auto key = parseLine(*line, lineNumber_, lastPoll_)) {
      lastPoll_ = key->poll;
      return key;
    }
  }
  return std::nullopt;
}

std::string keyScriptLine(std::uint64_t poll, const KeyText& text) {
  return std::to_string(poll) + " " + nameOfKeyText(text) + "\n";
}

}  // namespace kestrum
