// Key scripts: the key names, the line format, its errors, and recordings that read back.
#include "app/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/key_names.h"

namespace kestrum {
namespace {

using namespace std::string_literals;

// The one key of a one-line script.
Key keyOf(const std::string& name) {
  const auto keys = parseKeyScript("1 " + name + "\n");
  EXPECT_EQ(keys.size(), 1u) << name;
  return keys.empty() ? Key{} : keys.front().key;
}

// Each name's key is worked out from what the key is, not copied from the table: the control
// characters from the letters they are typed with, the cursor keys from the numeric keypad
// whose scan codes they share, the function keys from their runs of scan codes.
TEST(KeyNames, EveryNamedKey) {
  // Control and a letter give the letter's code with its top three bits cleared.
  const auto control = [](char letter) {
    return Key::ofCharacter(static_cast<std::uint8_t>(letter & 0x1F));
  };
  // The keypad's scan codes run from 0x47 row by row: 7 8 9 -, 4 5 6 +, 1 2 3, 0 and the point.
  const std::string keypad = "789-456+1230.";
  const auto keypadKey = [&](char label) {
    return Key::extended(static_cast<std::uint8_t>(0x47 + keypad.find(label)));
  };
  // F1 to F10 run from 0x3B; F11 and F12 came later, at 0x85 and 0x86.
  const auto functionKey = [](int number) {
    return Key::extended(
        static_cast<std::uint8_t>(number <= 10 ? 0x3B + number - 1 : 0x85 + number - 11));
  };
  std::vector<std::pair<std::string, Key>> table = {
      {"space", Key::ofCharacter(' ')}, {"enter", control('M')},         {"esc", control('[')},
      {"backspace", control('H')},      {"tab", control('I')},           {"ctrl-c", control('C')},
      {"home", keypadKey('7')},         {"up", keypadKey('8')},          {"pgup", keypadKey('9')},
      {"left", keypadKey('4')},         {"right", keypadKey('6')},       {"end", keypadKey('1')},
      {"down", keypadKey('2')},         {"pgdn", keypadKey('3')},        {"ins", keypadKey('0')},
      {"del", keypadKey('.')},          {"ctrl-break", Key::breakKey()},
  };
  for (int number = 1; number <= 12; ++number) {
    table.push_back({"f" + std::to_string(number), functionKey(number)});
  }
  for (const auto& [name, key] : table) EXPECT_EQ(keyOf(name), key) << name;
}

TEST(KeyNames, PrintableCharactersStandForThemselves) {
  for (int c = 0x21; c <= 0x7E; ++c) {
    if (c == '#') continue;  // starts a comment
    EXPECT_EQ(keyOf(std::string(1, static_cast<char>(c))),
              Key::ofCharacter(static_cast<std::uint8_t>(c)))
        << "character " << c;
  }
}

TEST(KeyNames, HexCodesForCharactersAndScanCodes) {
  const std::pair<std::string, Key> table[] = {
      {"0x41", Key::ofCharacter('A')},  {"0x01", Key::ofCharacter(1)},
      {"0x7f", Key::ofCharacter(0x7F)}, {"0xFF", Key::ofCharacter(0xFF)},
      {"0x23", Key::ofCharacter('#')},  {"0x3", Key::ofCharacter(3)},
      {"ext:0x48", Key::extended(72)},  {"ext:0x00", Key::extended(0)},
      {"ext:0xff", Key::extended(255)}, {"ext:0x5", Key::extended(5)},
  };
  for (const auto& [name, key] : table) EXPECT_EQ(keyOf(name), key) << name;
}

TEST(KeyNames, NamesThatAreNoKey) {
  for (const char* name : {"foo",  "Up",   "F1",    "f13",  "f0",     "0x",        "0x100",
                           "0xG1", "0x00", "0X41",  "ext:", "ext:0x", "ext:0x100", "ext:72",
                           "0x-1", "0x+1", "ctrl-", "ab",   "\x7F",   "\x80",      "#"}) {
    EXPECT_FALSE(keyFromName(name).has_value()) << name;
  }
}

TEST(KeyScript, CommentsBlankLinesAndSeparators) {
  const std::string script =
      "# a recording\n"
      "\n"
      "   \n"
      "1 8\n"
      "1\t2   # two keys for the same poll, in file order\r\n"
      "  7   up\n"
      "7 space\n"
      "# 8 x\n"
      "12 0x41";  // no end of line on the last line
  const std::vector<ScriptedKey> expected{{1, Key::ofCharacter('8')},
                                          {1, Key::ofCharacter('2')},
                                          {7, Key::extended(72)},
                                          {7, Key::ofCharacter(' ')},
                                          {12, Key::ofCharacter('A')}};
  EXPECT_EQ(parseKeyScript(script), expected);
  EXPECT_TRUE(parseKeyScript("").empty());
  EXPECT_TRUE(parseKeyScript("# nothing\n\n").empty());
}

TEST(KeyScript, LargestPollNumber) {
  const auto keys = parseKeyScript("18446744073709551615 a\n");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].poll, 18446744073709551615u);
}

struct BadScript {
  std::string text;
  std::size_t line;
};

TEST(KeyScript, BadLinesAreReportedWithTheirNumber) {
  const BadScript cases[] = {
      {"1 a\n3 foo\n", 2},                 // unknown key
      {"# c\n\n5\n", 3},                   // missing key
      {"5 #\n", 1},                        // the key is a comment
      {"5 a b\n", 1},                      // two keys
      {"0 a\n", 1},                        // polls count from 1
      {"1 a\n-1 a\n", 2},                  // negative
      {"x a\n", 1},                        // not a number
      {"+5 a\n", 1},                       // signed
      {"5x a\n", 1},                       // trailing garbage
      {"1.5 a\n", 1},                      // not whole
      {"18446744073709551616 a\n", 1},     // beyond 64 bits
      {"99999999999999999999999 a\n", 1},  // far beyond 64 bits
      {"5 a\n5 b\n4 c\n", 3},              // descending
      {"1 a\r\n2 0x100\r\n", 2},           // bad code, Windows line ends
  };
  for (const auto& c : cases) {
    try {
      parseKeyScript(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const KeyScriptError& error) {
      EXPECT_EQ(error.line(), c.line) << c.text;
      EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
          << error.what();
    }
  }
}

// What a recording writes for a key text, and that the script reader reads it back as the same.
// `text` in pieces of `piece` bytes, counting what it gave.
class PieceSource final : public KeyScriptSource {
 public:
  PieceSource(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}
  std::size_t read(char* into, std::size_t room) override {
    const std::size_t count = std::min({room, piece_, text_.size() - given_});
    std::copy_n(text_.data() + given_, count, into);
    given_ += count;
    return count;
  }
  std::size_t given() const { return given_; }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t given_ = 0;
};

KeyScriptReader readerOf(std::string text, std::size_t piece) {
  return KeyScriptReader(std::make_unique<PieceSource>(std::move(text), piece));
}

std::size_t givenBy(KeyScriptReader& reader) {
  return static_cast<PieceSource&>(reader.source()).given();
}

std::vector<ScriptedKey> readAll(KeyScriptReader& reader) {
  std::vector<ScriptedKey> keys;
  while (auto key = reader.next()) keys.push_back(*key);
  return keys;
}

// Lines split across the pieces a file is read in, at every place: the same keys as the
// script read whole, and the same faults at the same lines.
TEST(KeyScriptReader, PiecesOfAnySizeGiveTheSameKeys) {
  const std::string script =
      "# a recording\n\n1 8\n1\t2   # two keys\r\n  7   up\n7 space\n# 8 x\n12 0x41";
  const std::vector<ScriptedKey> whole = parseKeyScript(script);
  ASSERT_EQ(whole.size(), 5u);
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
    KeyScriptReader reader = readerOf(script, piece);
    EXPECT_EQ(readAll(reader), whole) << "pieces of " << piece;
    KeyScriptReader bad = readerOf("1 a\n2 b\n# c\n3 nokey\n4 d\n", piece);
    try {
      readAll(bad);
      ADD_FAILURE() << "accepted, pieces of " << piece;
    } catch (const KeyScriptError& error) {
      EXPECT_EQ(error.line(), 4u) << "pieces of " << piece;
    }
  }
}

// A script of a million lines is read a buffer at a time as the keys are asked for, in a
// buffer that stays its size: no more of the script is held than one piece.
TEST(KeyScriptReader, ReadsAsTheKeysAreTakenInABufferOfItsOwnSize) {
  std::string script;
  constexpr std::uint64_t lines = 1'000'000;
  for (std::uint64_t poll = 1; poll <= lines; ++poll) {
    script += std::to_string(poll) + " a # the key of poll " + std::to_string(poll) + "\n";
  }
  const std::size_t size = script.size();
  KeyScriptReader reader = readerOf(script, size);
  ASSERT_EQ(reader.next(), (ScriptedKey{1, Key::ofCharacter('a')}));
  EXPECT_LE(givenBy(reader), KeyScriptReader::bufferSize) << "read ahead of the first key";
  std::uint64_t count = 1;
  while (const auto key = reader.next()) {
    ++count;
    ASSERT_EQ(key->poll, count);
    ASSERT_LE(givenBy(reader), count * 40 + KeyScriptReader::bufferSize);
  }
  EXPECT_EQ(count, lines);
  EXPECT_EQ(givenBy(reader), size);
  EXPECT_EQ(reader.capacity(), KeyScriptReader::bufferSize);
}

// Past the buffer's size, a comment goes on to the line's end and is skipped; words that do not
// fit are refused, a poll number by what it is.
TEST(KeyScriptReader, LinesLongerThanTheBuffer) {
  const std::string longComment = " # " + std::string(3 * KeyScriptReader::bufferSize, 'c');
  for (const std::size_t piece : {std::size_t{100}, 3 * KeyScriptReader::bufferSize}) {
    std::string text = "1 a";
    text.append(longComment).append("\n2 b\n3 c").append(longComment);
    KeyScriptReader reader = readerOf(text, piece);
    EXPECT_EQ(readAll(reader), (std::vector<ScriptedKey>{{1, Key::ofCharacter('a')},
                                                         {2, Key::ofCharacter('b')},
                                                         {3, Key::ofCharacter('c')}}))
        << "pieces of " << piece;
  }
  struct Case {
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {"1 a\n" + std::string(2 * KeyScriptReader::bufferSize, '7') + " a\n",
       "line 2: poll number '77777777777777777777777777777777'... is too large"},
      {"1 a\n2 " + std::string(2 * KeyScriptReader::bufferSize, 'k') + "\n",
       "line 2: the line is longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    KeyScriptReader reader = readerOf(c.text, 1000);
    try {
      readAll(reader);
      ADD_FAILURE() << c.said;
    } catch (const KeyScriptError& error) {
      EXPECT_EQ(error.what(), c.said);
    }
  }
}

TEST(KeyScriptLine, ReadableNames) {
  const std::pair<KeyText, std::string> table[] = {
      {"8", "5 8\n"},
      {" ", "5 space\n"},
      {"\r", "5 enter\n"},
      {"\x03", "5 ctrl-c\n"},
      {"\0\x48"s, "5 up\n"},
      {"\0\x86"s, "5 f12\n"},
      {"#", "5 0x23\n"},
      {"\x7F", "5 0x7F\n"},
      {"\xE4", "5 0xE4\n"},
      {"\0\x10"s, "5 ext:0x10\n"},
      {"\0\0"s, "5 ext:0x00\n"},
  };
  for (const auto& [text, line] : table) EXPECT_EQ(keyScriptLine(5, text), line);
}

TEST(KeyScriptLine, EveryKeyTextReadsBackAsItself) {
  std::vector<KeyText> texts;
  for (int c = 1; c < 256; ++c) texts.push_back(std::string(1, static_cast<char>(c)));
  for (int scan = 0; scan < 256; ++scan) texts.push_back("\0"s + static_cast<char>(scan));
  std::uint64_t poll = 1;
  for (const KeyText& text : texts) {
    poll += 36028797018963ULL;  // spread over the range of poll numbers
    const std::string line = keyScriptLine(poll, text);
    const auto keys = parseKeyScript(line);
    ASSERT_EQ(keys.size(), 1u) << line;
    EXPECT_EQ(keys[0].poll, poll) << line;
    EXPECT_EQ(keys[0].key.text(), text) << line;
  }
}

TEST(KeyScriptLine, EveryNamedKeyReadsBackAsTheSameText) {
  for (const char* name :
       {"space", "enter", "esc",  "backspace", "tab", "ctrl-c", "up",  "down", "left", "right",
        "home",  "end",   "pgup", "pgdn",      "ins", "del",    "f1",  "f2",   "f3",   "f4",
        "f5",    "f6",    "f7",   "f8",        "f9",  "f10",    "f11", "f12"}) {
    const KeyText text = keyOf(name).text();
    EXPECT_EQ(keyScriptLine(3, text), "3 " + std::string(name) + "\n");
  }
}

}  // namespace
}  // namespace kestrum
