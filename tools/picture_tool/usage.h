// What kestrum-pic says about how it is used.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrum {

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of --help.
std::string pictureToolUsage();

}  // namespace kestrum
