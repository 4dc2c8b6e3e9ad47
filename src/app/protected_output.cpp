// The protected output's message.
#include "app/protected_output.h"

#include "app/quoted.h"

namespace kestrum {

std::string protectedOutputMessage(std::string_view path, const ProtectedFileError& error) {
  return "cannot write " + inQuotes(path) + ": " + error.what() + " (--force replaces it)";
}

}  // namespace kestrum
