// The scripted run that the page's address asks for: ?keys=, &stops= and &stop-after=, as the
// desktop's --keys, --dump-at and --stop-after.
#pragma once

#include <stdexcept>
#include <string_view>

#include "app/script_options.h"

namespace kestrum {

// What is wrong with one of the address's values, in a message that names it, quoted and cut.
class AddressScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The keys as a key script; the stops, polls separated by commas, each a dump named "page" that
// holds the run there; the last poll. Throws AddressScriptError.
ScriptOptions addressScript(std::string_view keys, std::string_view stops,
                            std::string_view stopAfter);

}  // namespace kestrum
