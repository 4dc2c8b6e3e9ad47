// The message for an output that would replace a protected file, as every program words it.
#pragma once

#include <string>
#include <string_view>

#include "os/whole_file.h"

namespace kestrum {

// "cannot write 'PATH': WHY (--force replaces it)": the refusal names the option that lifts it,
// where there is one.
std::string protectedOutputMessage(std::string_view path, const ProtectedFileError& error);

}  // namespace kestrum
