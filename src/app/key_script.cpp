// Reading and writing key scripts.
#include "app/key_script.h"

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

std::vector<ScriptedKey> parseKeyScript(std::string_view text) {
  std::vector<ScriptedKey> keys;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (const auto hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);

    const auto pollWord = nextWord(line);
    // Blank and comment lines are skipped but still counted, so messages match the file's own
    // numbering.
    if (pollWord.empty()) continue;
    const auto keyWord = nextWord(line);
    if (keyWord.empty()) throw KeyScriptError(lineNumber, "a key is missing after the poll number");
    if (!nextWord(line).empty()) throw KeyScriptError(lineNumber, "more than one key on the line");

    const std::uint64_t poll = parsePoll(pollWord, lineNumber);
    // Equal polls are allowed, so several keys can be queued before one poll, in file order.
    if (!keys.empty() && poll < keys.back().poll) {
      throw KeyScriptError(lineNumber, "poll " + std::to_string(poll) + " comes after poll " +
                                           std::to_string(keys.back().poll));
    }
    const auto key = keyFromName(keyWord);
    if (!key) throw KeyScriptError(lineNumber, "unknown key " + quotedWord(keyWord));
    keys.push_back({poll, *key});
  }
  return keys;
}

std::string keyScriptLine(std::uint64_t poll, const KeyText& text) {
  return std::to_string(poll) + " " + nameOfKeyText(text) + "\n";
}

}  // namespace kestrum
