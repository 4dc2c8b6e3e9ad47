// Palette files, image palettes and text palettes.
#include "data_files/palette_data.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "app/quoted.h"
#include "data_files/tool_error.h"
#include "runtime/colour.h"
#include "runtime/standard_palette.h"

namespace kestrum {
namespace {

// Converts palettes between the 768-byte file, lists of 8-bit colours and GIMP text. Decoding a
// file goes through describePaletteFile, which records the first bad level instead of throwing, so
// a caller can report on a bad file or, as decodePaletteFile does, refuse it. Text is read line by
// line into 8-bit colours, which paletteFromColours then narrows to 6 bits; writing text widens
// them again.
std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

Bytes encodePaletteFile(const Palette& palette) {
  Bytes file;
  file.reserve(paletteFileSize);
  for (const Rgb6& entry : palette) {
    file.push_back(entry.blue);
    file.push_back(entry.green);
    file.push_back(entry.red);
  }
  return file;
}

PaletteFacts describePaletteFile(const Bytes& file) {
  PaletteFacts facts;
  facts.fileSize = file.size();
  // Offsets past the end give 0, so a short or empty file acts as if padded with zeros and the
  // padding never counts as bad.
  auto level = [&](std::size_t at) -> std::uint8_t { return at < file.size() ? file[at] : 0; };
  for (std::size_t at = 0; at < paletteFileSize; ++at) {
    if (level(at) > maxLevel) {
      facts.badByte = at;
      break;
    }
  }
  // An entry is good only if all three of its bytes come before the bad one: a bad byte 50 gives
  // 50 / 3 = 16, so entries 0 to 15 are kept and entry 16 stays black.
  const std::size_t goodEntries = facts.badByte ? *facts.badByte / 3 : 256;
  for (std::size_t e = 0; e < goodEntries; ++e) {
    facts.palette[e] = {level(3 * e + 2), level(3 * e + 1), level(3 * e)};
  }
  // After a bad byte the comparison is made only if all sixteen entries were read: byte 47 leaves
  // 15 and the answer is false, byte 48 leaves 16.
  facts.standardColours = !facts.badByte || goodEntries >= 16;
  for (int e = 0; e < 16 && facts.standardColours; ++e) {
    facts.standardColours = facts.palette[e] == standardPalette()[e];
  }
  return facts;
}

Palette decodePaletteFile(const Bytes& file, const std::string& name) {
  const PaletteFacts facts = describePaletteFile(file);
  if (facts.badByte) {
    const std::size_t at = *facts.badByte;
    throw ToolError(inQuotes(name) + " is not a palette file: byte " + std::to_string(at) +
                    " (entry " + std::to_string(at / 3) + ") is " + std::to_string(file[at]) +
                    ", but levels go from 0 to 63");
  }
  return facts.palette;
}

Rgb6 narrowColour(const Rgb8& colour) {
  // The shift maps 0 to 255 onto 0 to 63, so the result always fits a palette level; 255 becomes
  // 63, and 3 becomes 0.
  auto narrow = [](std::uint8_t level) { return static_cast<std::uint8_t>(level >> 2); };
  return {narrow(colour.red), narrow(colour.green), narrow(colour.blue)};
}

Rgb8 widenColour(const Rgb6& colour) {
  return {widenLevel(colour.red), widenLevel(colour.green), widenLevel(colour.blue)};
}

Palette paletteFromColours(const std::vector<Rgb8>& colours, const std::string& name) {
  // The palette has 256 places, so the loop below relies on this check to stay inside it.
  if (colours.size() > 256) {
    throw ToolError(inQuotes(name) + " has " + std::to_string(colours.size()) +
                    " colours; a palette holds at most 256");
  }
  Palette palette{};
  for (std::size_t e = 0; e < colours.size(); ++e) palette[e] = narrowColour(colours[e]);
  return palette;
}

std::vector<Rgb8> widenPalette(const Palette& palette) {
  std::vector<Rgb8> colours;
  for (const Rgb6& entry : palette) colours.push_back(widenColour(entry));
  return colours;
}

std::string paletteToGpl(const Palette& palette, const std::string& name) {
  // The name is one line: a line break in it would start a line of its own.
  std::string line = name;
  for (char& c : line) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and be
    // replaced as if they were control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  std::ostringstream text;
  text << "GIMP Palette\nName: " << line << "\nColumns: 16\n#\n";
  for (std::size_t e = 0; e < palette.size(); ++e) {
    const Rgb8 c = widenColour(palette[e]);
    char line[64];
    // The longest line, "255 255 255", a tab, "entry 255" and a line break, is 22 characters, well
    // within the buffer.
    std::snprintf(line, sizeof line, "%3d %3d %3d\tentry %zu\n", c.red, c.green, c.blue, e);
    text << line;
  }
  return text.str();
}

Palette paletteFromGpl(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Always throws, so the code after a call to it runs only on input that passed the test.
  auto fail = [&](const std::string& why) {
    throw ToolError(inQuotes(name) + " line " + std::to_string(number) + ": " + why);
  };
  std::vector<Rgb8> colours;
  while (std::getline(lines, line)) {
    ++number;
    // Trimming also takes off the carriage return that getline leaves on lines ending in CR LF.
    std::string content = trim(line);
    // Windows editors may begin a UTF-8 file with its byte-order mark; the config file takes
    // it too.
    if (number == 1 && content.starts_with("\xEF\xBB\xBF")) content = trim(content.substr(3));
    if (number == 1) {
      if (content != "GIMP Palette") fail("not a text palette (it must start with 'GIMP Palette')");
      continue;
    }
    if (content.empty() || content.front() == '#' || content.starts_with("Name:") ||
        content.starts_with("Columns:")) {
      continue;
    }
    int levels[3];
    const char* at = content.data();
    const char* end = content.data() + content.size();
    for (int& level : levels) {
      while (at < end && (*at == ' ' || *at == '\t')) ++at;
      const auto [next, error] = std::from_chars(at, end, level);
      // When no number is found, from_chars leaves the level unset, so it is compared only after a
      // successful parse. For a number too big for an int, next is still past its digits, and the
      // message can quote it whole.
      if (error == std::errc::result_out_of_range || (error == std::errc{} && level > 255)) {
        fail("the level " + inQuotes(std::string(at, next)) + " does not fit in 0 to 255");
      }
      // A negative number parses without error and is caught here, as is a line with fewer than
      // three levels.
      if (error != std::errc{} || level < 0) fail("expected three levels from 0 to 255");
      at = next;
    }
    // The third level must end at a blank or at the end of the line: "1 2 3x" is refused, while in
    // "1 2 3 x" the x is a name and is ignored.
    if (at < end && *at != ' ' && *at != '\t') fail("expected three levels from 0 to 255");
    // Tested here as well as in paletteFromColours, so that the message can name the line of the
    // 257th colour.
    if (colours.size() == 256) fail("more than 256 colours");
    colours.push_back({static_cast<std::uint8_t>(levels[0]), static_cast<std::uint8_t>(levels[1]),
                       static_cast<std::uint8_t>(levels[2])});
  }
  if (number == 0) {
    ++number;
    fail("not a text palette (it must start with 'GIMP Palette')");
  }
  return paletteFromColours(colours, name);
}

}  // namespace kestrum
