// The one kind of failure the tools report: a message for the user, then a non-zero exit.
#pragma once

#include <stdexcept>

namespace kestrum {

class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kestrum
