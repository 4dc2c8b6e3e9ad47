// The place of a service call, which the run-time error report names.
#pragma once

#include <source_location>

namespace kestrum {

// Every service takes one as a default argument, so that it is the caller's place.
using Here = std::source_location;

}  // namespace kestrum
