// Everything a user of kestrum-pic can type after its command: its usage, its parser, its
// manual page and its shell completion are made from this table.
#pragma once

#include <string_view>
#include <vector>

#include "app/option_registry.h"

namespace kestrum {

// The commands an option belongs to.
enum class ToolScope {
  firstWord,     // only as the whole command line's first word: --version
  everyCommand,  // --help, --
  writing,       // the commands that write an OUT file: --force
  toPng,         // to-png's own: --palette, --scale
  clip,          // clip's own: --data
};

struct ToolOption {
  std::string_view name;
  std::string_view argument;  // empty when it takes no value
  ToolScope scope;
  // Its lines in --help, for the options that are not one command's own; a command's own are
  // told in that command's use.
  std::string_view help;
  Completion completion = Completion::nothing;
  std::string_view words = {};  // the values to complete, for Completion::words
};

// kestrum-pic's options, in the order its --help lists them.
const std::vector<ToolOption>& pictureToolOptions();

// The option of that name that `command` takes ("to-png", "palette from-gpl", "info"), or null.
const ToolOption* findToolOption(std::string_view name, std::string_view command);

}  // namespace kestrum
