// The protected output's message.
#include "app/protected_output.h"

#include "app/quoted.h"

namespace kestrum {

// Builds the refusal from the quoted path and the error's reason, adding the --force hint only
// when forceReplaces() holds.
std::string protectedOutputMessage(std::string_view path, const ProtectedFileError& error) {
  const std::string message = "cannot write " + inQuotes(path) + ": " + error.what();
  return error.forceReplaces() ? message + " (--force replaces it)" : message;
}

}  // namespace kestrum
