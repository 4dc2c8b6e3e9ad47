// What kestrum-pic says about how it is used.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrum {

// A command line that cannot be used; `command` names the command whose use it breaks, when
// there is one, so that the hint points at that command's help.
class CommandLineError : public std::runtime_error {
 public:
  explicit CommandLineError(const std::string& what, std::string command = {})
      : std::runtime_error(what), command_(std::move(command)) {}
  const std::string& command() const { return command_; }

 private:
  std::string command_;
};

// The text of --help.
std::string pictureToolUsage();

// The text of COMMAND --help: "to-png", "palette from-gpl", ...; "palette" lists the palette
// commands. Empty for a name that is no command.
std::string commandUsage(const std::string& command);

// The commands, in the order --help lists them: "to-png", "palette to-gpl", ...
std::vector<std::string> commandNames();

// Whether the command writes an OUT file (and so takes --force).
bool commandWrites(const std::string& command);

}  // namespace kestrum
