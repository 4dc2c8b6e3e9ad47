// The help texts of kestrum-pic: one for the whole tool, one for each command.
#include "picture_tool/usage.h"

#include <algorithm>
#include <vector>

#include "picture_tool/tool_options.h"

namespace kestrum {
namespace {

// Builds the help texts from one static table, in which a row holds a command's name, its argument
// line and its indented description. The full help and the per-command help both format rows of
// that table, and the list of names and the test for an output file read it too, so an edit to a
// row reaches them all. The full help picks rows by name for its sections, so a new row outside
// the palette group also needs a place in pictureToolUsage.
struct CommandHelp {
  std::string name;
  std::string arguments;
  std::string text;  // lines indented by 8
};

// The table is built on the first call and lives until the program ends, so the reference stays
// valid for callers. Row order is the order of commandNames and of the palette list.
const std::vector<CommandHelp>& commandHelps() {
  static const std::vector<CommandHelp> helps{
      {"to-png", "PICTURE.dat OUT.png [--palette da6.dat] [--scale N]",
       "        an indexed PNG of the picture as the game shows it, in the standard\n"
       "        colours of the 320x200 mode unless a palette file is given; --scale N\n"
       "        (1 to 8) makes each pixel N by N, for previews\n"},
      {"from-png", "IN.png OUT.dat",
       "        an 8-bit indexed PNG of 320x200 pixels becomes a whole-screen picture\n"
       "        file; its palette indices are kept as they are, its colours not used\n"},
      {"palette to-gpl", "da6.dat OUT.gpl",
       "        a text palette with 8-bit levels, for image editors\n"},
      {"palette from-gpl", "IN.gpl OUT.dat",
       "        a text palette becomes a palette file; 8-bit levels are shifted down\n"
       "        to 6 bits, and entries that it does not have are black\n"},
      {"palette from-png", "IN.png OUT.dat",
       "        the colours of an indexed PNG become a palette file; 8-bit levels are\n"
       "        shifted down to 6 bits, and entries that it does not have are black\n"},
      {"clip", "KEYS OUT.gif [--data DIR]",
       "        the game played from a key script or a recording (kestrum --keys,\n"
       "        --record) on the data set in DIR (default: the current directory),\n"
       "        as an animated GIF, as kestrum --headless --keys KEYS --clip OUT.gif\n"
       "        makes it; the game's own text goes to standard output\n"},
      {"info", "FILE",
       "        what a picture file's header says (segment, offset, length, file\n"
       "        size) and whether it is a whole-screen picture, or what a palette\n"
       "        file holds\n"},
  };
  return helps;
}

// No line break is added after the text, so each row's text must end with its own.
std::string entry(const CommandHelp& help) {
  return "  " + help.name + " " + help.arguments + "\n" + help.text;
}

// The options that are not one command's own, each in a column of 16 with its lines beside it.
std::string toolOptionsHelp() {
  std::string text;
  for (const auto& option : pictureToolOptions()) {
    // An option with an empty help text is left out of the list.
    if (option.help.empty()) continue;
    std::string lines = "  " + std::string(option.name);
    // Two spaces and the name are padded to 18 characters: "--x" gets 13 spaces after it. A name
    // of 16 leaves no gap before its help, and a longer one is cut.
    lines.resize(18, ' ');
    // A line break inside the help is followed by 18 spaces, so that later lines start under the
    // first.
    for (const char c : option.help)
      lines += c == '\n' ? "\n" + std::string(18, ' ') : std::string(1, c);
    text += lines + "\n";
  }
  return text;
}

std::string paletteCommands() {
  std::string text;
  for (const auto& help : commandHelps()) {
    // The space after "palette" is part of the test: a row takes part only when a subcommand
    // follows the word.
    if (help.name.starts_with("palette ")) text += entry(help);
  }
  return text;
}

}  // namespace

std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const auto& help : commandHelps()) names.push_back(help.name);
  return names;
}

bool commandWrites(const std::string& command) {
  const auto& helps = commandHelps();
  const auto found = std::find_if(helps.begin(), helps.end(),
                                  [&](const CommandHelp& help) { return help.name == command; });
  // The answer comes from the argument line: "IN.gpl OUT.dat" contains " OUT" and gives true,
  // while "FILE" gives false. The leading space means that an OUT placed first would not be found.
  // Unknown names, and "palette" alone, give false.
  return found != helps.end() && found->arguments.find(" OUT") != std::string::npos;
}

std::string pictureToolUsage() {
  std::string text =
      "Usage: kestrum-pic COMMAND ARGUMENT...\n"
      "Converts the game's picture files (da1.dat to da5.dat) and palette file\n"
      "(da6.dat) to and from files that ordinary image editors read and write.\n\n"
      "Pictures:\n";
  for (const auto& help : commandHelps()) {
    // Sections choose their rows by exact name, so a renamed command must be changed here as well
    // or it drops out of the full help.
    if (help.name == "to-png" || help.name == "from-png") text += entry(help);
  }
  text += "\nPalettes:\n" + paletteCommands() + "\nRuns:\n";
  for (const auto& help : commandHelps()) {
    if (help.name == "clip") text += entry(help);
  }
  text += "\nFiles:\n";
  for (const auto& help : commandHelps()) {
    if (help.name == "info") text += entry(help);
  }
  text += "\n" + toolOptionsHelp() +
          "\n"
          "The palette file holds 256 entries of blue, green and red levels from 0 to 63.\n"
          "Keep entries 0 to 15 as the standard colours: the sprites and the stars use\n"
          "them in every game. Nothing is written when the input is refused.\n"
          "OUT is written under a private temporary name beside it and renamed when\n"
          "complete, keeping the permissions of the file it replaces; a symbolic link is\n"
          "followed, and a device or FIFO (/dev/stdout) is written directly.\n"
          "Exit status: 0 on success, 1 for bad input or an output that cannot be\n"
          "written (standard output included: \"write error\"), 2 for a bad command line.\n";
  return text;
}

std::string commandUsage(const std::string& command) {
  // "palette" is a group without a row of its own, so it is answered before the search, which
  // would find nothing.
  if (command == "palette") {
    return "Usage: kestrum-pic palette COMMAND ARGUMENT...\n"
           "Converts the palette file (da6.dat). The commands:\n" +
           paletteCommands();
  }
  for (const auto& help : commandHelps()) {
    if (help.name == command) {
      return "Usage: kestrum-pic " + help.name + " " + help.arguments + "\n" + help.text;
    }
  }
  return {};
}

}  // namespace kestrum
