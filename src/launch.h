// From the command line to a finished run: options, data directory, host, game.
#pragma once

#include <string>
#include <vector>

namespace kestrum {

// `arguments` start with the program's name.
int launch(const std::vector<std::string>& arguments);

}  // namespace kestrum
