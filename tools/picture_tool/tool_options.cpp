// kestrum-pic's options.
#include "picture_tool/tool_options.h"

#include <algorithm>
#include <string>

#include "picture_tool/usage.h"

namespace kestrum {

const std::vector<ToolOption>& pictureToolOptions() {
  using S = ToolScope;
  using C = Completion;
  // The values listed for --scale end at 8 because parse refuses more than maxScale, so the two
  // must change together.
  static const std::vector<ToolOption> options{
      {"--palette", "da6.dat", S::toPng, "", C::file},
      {"--scale", "N", S::toPng, "", C::words, "1 2 3 4 5 6 7 8"},
      {"--data", "DIR", S::clip, "", C::directory},
      {"--force", "", S::writing,
       "let a conversion replace an OUT file that is read-only or has\n"
       "other hard links; the output is never one of its own inputs"},
      {"--help", "", S::everyCommand, "show this text; after a command, show that command's use"},
      {"--version", "", S::firstWord, "show the version"},
      {"--", "", S::everyCommand, "the arguments after it are file names, even with a dash"},
  };
  return options;
}

const ToolOption* findToolOption(std::string_view name, std::string_view command) {
  const auto& options = pictureToolOptions();
  const auto found = std::find_if(options.begin(), options.end(), [&](const ToolOption& option) {
    if (option.name != name) return false;
    switch (option.scope) {
      case ToolScope::firstWord:
        // dispatch answers --version as the first word, so no command takes it.
        return false;
      case ToolScope::everyCommand:
        return true;
      case ToolScope::writing:
        return commandWrites(std::string(command));
      case ToolScope::toPng:
        return command == "to-png";
      case ToolScope::clip:
        return command == "clip";
    }
    return false;
  });
  // The pointer stays valid after the return because the table is static.
  return found == options.end() ? nullptr : &*found;
}

}  // namespace kestrum
