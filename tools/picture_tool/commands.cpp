// The conversions and the description of files behind the commands of kestrum-pic.
#include "picture_tool/commands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>

#include "app/quoted.h"
#include "data_files/palette_data.h"
#include "data_files/picture_data.h"
#include "data_files/png_pictures.h"
#include "data_files/tool_error.h"
#include "picture_tool/clip_command.h"
#include "picture_tool/tool_options.h"
#include "picture_tool/usage.h"
#include "runtime/standard_palette.h"

namespace kestrum {
namespace {

// Each command function first runs parse, which sorts its arguments into file names and options
// and throws before a file is opened. The conversions then load and decode their input in memory
// and call a writer as the last step, with the rules from Parsed::outputRules, so input that fails
// to decode is refused before the output is touched. The info command writes to standard output
// only: it tells the kinds of file apart by their first bytes and hands them to a describing
// function. The clip command passes what it parsed on to makeClip.
constexpr int maxScale = 8;

// The positional arguments, with the options that a command allows taken out.
struct Parsed {
  Arguments files;
  std::optional<std::string> palette;
  std::optional<std::string> data;  // clip's data set
  int scale = 1;
  bool force = false;  // replace a read-only output file, or one with other hard links

  // The output may not be one of the files read.
  OutputRules outputRules() const {
    OutputRules rules;
    // The last name is OUT and the names before it are inputs, so this needs at least one file,
    // which the count check in parse ensures. For to-png a.dat b.png with --palette p.dat, the
    // inputs are a.dat and p.dat.
    rules.inputs.assign(files.begin(), files.end() - 1);
    if (palette) rules.inputs.push_back(*palette);
    rules.replaceProtected = force;
    return rules;
  }
};

// `command` names the command in the messages, so that a mistake says whose use it breaks.
Parsed parse(const std::string& command, const Arguments& arguments, std::size_t fileCount) {
  Parsed parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" is dropped. A second one gets past this test and is kept as a file name.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" counts as a file name, and options may stand before, between or after the names.
    if (optionsEnded || !argument.starts_with("-") || argument == "-") {
      parsed.files.push_back(argument);
      continue;
    }
    // The lookup wants the whole argument to match, so --scale=2 is refused, and so is --scale for
    // a command other than to-png.
    const ToolOption* option = findToolOption(argument, command);
    // --help is answered before the command runs.
    if (option == nullptr || (option->argument.empty() && option->name != "--force")) {
      throw CommandLineError(command + " has no option " + inQuotes(argument), command);
    }
    if (option->name == "--force") {
      parsed.force = true;
      continue;
    }
    // The next argument is the value whatever it looks like: in "--palette --force", the palette
    // is a file named --force. When an option is repeated, the last value stays.
    if (i + 1 == arguments.size()) throw CommandLineError(argument + " wants a value", command);
    const std::string& value = arguments[++i];
    if (option->name == "--palette") {
      parsed.palette = value;
      continue;
    }
    if (option->name == "--data") {
      parsed.data = value;
      continue;
    }
    // Whatever reaches this point is read as --scale, so a new option that takes a value needs its
    // own branch above.
    const auto [end, error] =
        std::from_chars(value.data(), value.data() + value.size(), parsed.scale);
    // The end pointer must reach the end of the value, which refuses "2x"; "-1" is read in full
    // and then fails the range, and a number too large for int comes back as an error.
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() ||
        parsed.scale < 1 || parsed.scale > maxScale) {
      throw CommandLineError("--scale wants a whole number from 1 to " + std::to_string(maxScale) +
                                 ", not " + inQuotes(value),
                             command);
    }
  }
  // Checked after the loop, so a bad option is reported before a wrong number of names. The exact
  // count is what lets the commands index files[0] and files[1] without a test.
  if (parsed.files.size() != fileCount) {
    throw CommandLineError(command + " wants " + std::to_string(fileCount) + " file name" +
                               (fileCount == 1 ? "" : "s") + ", got " +
                               std::to_string(parsed.files.size()),
                           command);
  }
  return parsed;
}

// Shared by to-png's --palette and by palette to-gpl, so both accept and refuse the same files.
Palette readPaletteFile(const std::string& path) {
  // Bytes after the 768th are never read, by the game nor here.
  return decodePaletteFile(readFileBytes(path, largestPaletteFile, true), path);
}

std::string hex(unsigned value, int digits) {
  char text[16];
  // The digits are a least width, filled with zeros: 5 with two digits gives 0x05, and a larger
  // value is not cut to fit.
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// `longer`: the file holds more than `file`, which is all that a picture can use.
void describePictureFile(const std::string& path, const Bytes& file, bool longer) {
  // The facts come from the bytes passed in. When the file was cut at the limit, the sizes counted
  // here are lower bounds, hence the "more than" below.
  const PictureFacts facts = describePicture(file, path);
  const PictureHeader& h = facts.header;
  std::cout << printable(path) << ": picture file\n"
            << "  marker   " << hex(h.marker, 2)
            << (h.marker == 0xFD ? "" : " (not read by the game)") << "\n  segment  "
            << hex(h.segment, 4)
            << (h.segment == screenSegment ? " (the screen's pixel memory)" : "") << "\n  offset   "
            << h.offset << "\n  length   " << h.length << " bytes"
            << "\n  file     " << (longer ? "more than " : "") << facts.fileSize << " bytes\n";
  if (facts.missingBytes > 0) {
    std::cout << "  truncated: the file ends " << facts.missingBytes
              << " bytes before its data does, and the game stops with \"Bad file mode\"\n";
  }
  if (facts.trailingBytes > 0) {
    std::cout << "  " << (longer ? "more than " : "") << facts.trailingBytes
              << " bytes after the data, never read\n";
  }
  std::cout << "  whole-screen picture: " << (facts.wholeScreen() ? "yes" : "no") << "\n";
}

void describePalette(const std::string& path, const Bytes& file, bool longer) {
  const PaletteFacts facts = describePaletteFile(file);
  std::cout << printable(path) << ": palette file of " << (longer ? "more than " : "")
            << facts.fileSize << " bytes, 256 entries of blue, green and red levels from 0 to 63\n";
  // With 100 bytes, 100 / 3 names entry 33: it still has its blue level from byte 99, and its
  // green and red read as 0.
  if (facts.fileSize < paletteFileSize) {
    std::cout << "  shorter than 768 bytes: from entry " << facts.fileSize / 3
              << " on the missing levels read as 0\n";
  }
  if (facts.fileSize > paletteFileSize) {
    std::cout << "  " << (longer ? "more than " : "") << facts.fileSize - paletteFileSize
              << " bytes after the 768th, never read\n";
  }
  if (facts.badByte) {
    // The int conversion makes the stream print a number, where a byte would print as a character.
    // Byte 10 belongs to entry 3, as its green level.
    std::cout << "  level " << int{file[*facts.badByte]} << " at byte " << *facts.badByte
              << " (entry " << *facts.badByte / 3
              << ") does not fit: the game stops there with \"Illegal function call\"\n";
  }
  std::cout << "  entries 0 to 15: "
            << (facts.standardColours ? "the standard colours"
                                      : "NOT the standard colours (sprites and stars change)")
            << "\n";
  // The listing stops before the entry that holds the bad byte: for byte 10, entries 0 to 2 are
  // shown. A bad byte in entry 0 leaves no rows.
  const std::size_t shown = facts.badByte ? *facts.badByte / 3 : 256;
  for (std::size_t e = 0; e < shown; ++e) {
    const Rgb6& c = facts.palette[e];
    if (e % 4 == 0) std::cout << "  ";
    char text[40];
    std::snprintf(text, sizeof text, "%3zu: %2d %2d %2d", e, c.red, c.green, c.blue);
    // Four entries make a row, and the last one shown also ends its line, so a short listing does
    // not run into the text after it.
    std::cout << text << (e % 4 == 3 || e + 1 == shown ? "\n" : "   ");
  }
  std::cout << "  (entry: red green blue)\n";
}

// A file is taken for a picture when it has the picture marker or names the screen's memory;
// a palette file's first byte is a level, at most 63, so it never has the marker.
bool looksLikePicture(const Bytes& file) {
  // This must come first, as the tests below index the first three bytes. A file shorter than a
  // picture's header is therefore described as a palette.
  if (file.size() < PictureHeader::size) return false;
  // The segment is stored low byte first, so 0x1234 would stand in the file as 34 12. This test
  // finds pictures whose marker is not 0xFD.
  const bool screenSegmentNamed =
      file[1] == (screenSegment & 0xFF) && file[2] == screenSegment >> 8;
  return file[0] == 0xFD || screenSegmentNamed;
}

}  // namespace

void pictureToPng(const Arguments& arguments) {
  const Parsed parsed = parse("to-png", arguments, 2);
  const std::string& in = parsed.files[0];
  // Bytes after the largest data block are never read, by the game nor here.
  const PixelMemory pixels =
      pictureOnClearedScreen(readFileBytes(in, largestPictureFile, true), in);
  // The palette file is opened after the picture has decoded, so when both are bad the picture's
  // error is the one reported.
  const Palette palette = parsed.palette ? readPaletteFile(*parsed.palette) : standardPalette();
  writePngFile(parsed.files[1], pictureImage(pixels, palette, parsed.scale), parsed.outputRules());
}

void pictureFromPng(const Arguments& arguments) {
  const Parsed parsed = parse("from-png", arguments, 2);
  const std::string& in = parsed.files[0];
  const PixelMemory pixels = picturePixelsFromPng(readPngFile(in), in);
  // The PNG's own palette does not go into this file; palette from-png writes it separately.
  writeFileAtomically(parsed.files[1], encodeWholeScreenPicture(pixels), parsed.outputRules());
}

void paletteToGpl(const Arguments& arguments) {
  const Parsed parsed = parse("palette to-gpl", arguments, 2);
  const Palette palette = readPaletteFile(parsed.files[0]);
  std::string name = parsed.files[0];
  // Only the last part of the path is passed on as the name: maps/da6.dat gives da6.dat.
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  // Two arguments select the overload that returns the text, not this command, which takes one.
  const std::string text = paletteToGpl(palette, name);
  writeFileAtomically(parsed.files[1], Bytes(text.begin(), text.end()), parsed.outputRules());
}

void paletteFromGpl(const Arguments& arguments) {
  const Parsed parsed = parse("palette from-gpl", arguments, 2);
  const Bytes file = readFileBytes(parsed.files[0], largestTextPalette);
  const Palette palette = paletteFromGpl(std::string(file.begin(), file.end()), parsed.files[0]);
  writeFileAtomically(parsed.files[1], encodePaletteFile(palette), parsed.outputRules());
}

void paletteFromPng(const Arguments& arguments) {
  const Parsed parsed = parse("palette from-png", arguments, 2);
  const std::string& in = parsed.files[0];
  const PngFile png = readPngFile(in);
  // Both tests below must pass before image.palette is used: an indexed PNG of another depth gets
  // past the first one and is stopped by the second.
  if (png.colourType != "indexed") {
    throw ToolError(inQuotes(in) + " is a " + png.colourType +
                    " PNG and has no palette: an indexed PNG is wanted");
  }
  if (!png.indexed) {
    throw ToolError(inQuotes(in) + " is a " + std::to_string(png.bitDepth) +
                    "-bit indexed PNG: an 8-bit indexed PNG is wanted");
  }
  writeFileAtomically(parsed.files[1], encodePaletteFile(paletteFromColours(png.image.palette, in)),
                      parsed.outputRules());
}

void clipOfKeys(const Arguments& arguments) {
  const Parsed parsed = parse("clip", arguments, 2);
  // The output rules are left to makeClip, which also has to protect the data set's files. The
  // braces follow the field order of ClipRun.
  makeClip(parsed.files[0], parsed.files[1], {parsed.data, parsed.force});
}

void describeFile(const Arguments& arguments) {
  const Parsed parsed = parse("info", arguments, 1);
  const std::string& path = parsed.files[0];
  // As much as the larger of the two kinds can use; more is told, not read.
  Bytes file = readFileBytes(path, largestPictureFile + 1, true);
  const bool longer = file.size() > largestPictureFile;
  if (longer) file.pop_back();
  static constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() >= sizeof pngSignature &&
      std::equal(std::begin(pngSignature), std::end(pngSignature), file.begin())) {
    // Neither kind of the game's files: a palette's levels would stop at the first byte.
    std::cout << printable(path)
              << ": a PNG image, not one of the game's files (from-png and palette from-png "
                 "read it)\n";
  } else if (file.size() >= 6 && (std::equal(file.begin(), file.begin() + 6, "GIF87a") ||
                                  std::equal(file.begin(), file.begin() + 6, "GIF89a"))) {
    // A clip, as the window's F9 and this tool's clip make them: its first byte, 'G', is no
    // level either.
    std::cout << printable(path) << ": a GIF image (a clip, say), not one of the game's files\n";
  } else if (looksLikePicture(file)) {
    describePictureFile(path, file, longer);
  } else {
    describePalette(path, file, longer);
  }
}

}  // namespace kestrum
