// Whole files for the tools, their failures told as the tools tell them.
#include "data_files/file_bytes.h"

#include "app/protected_output.h"
#include "app/quoted.h"
#include "data_files/tool_error.h"
#include "os/whole_file.h"

namespace kestrum {

// Reads files up to a limit and writes them out, turning file and protection failures into
// ToolError messages that quote the path.
Bytes readFileBytes(const std::string& path, std::size_t limit, bool longerIsFine) {
  try {
    // One byte past the limit is asked for, since only that shows a longer file: with a limit of
    // 768, 769 bytes back mean there is more.
    Bytes bytes = readFileStart(path, limit + 1);
    if (bytes.size() > limit) {
      if (!longerIsFine) {
        throw ToolError(inQuotes(path) + " holds more than " + std::to_string(limit) +
                        " bytes, more than a file of its kind can hold");
      }
      // The extra byte served only the test.
      bytes.pop_back();
    }
    return bytes;
  } catch (const FileError& error) {
    throw ToolError("cannot read " + inQuotes(path) + ": " + error.what());
  }
}

void writeFileAtomically(const std::string& path, const Bytes& bytes, const OutputRules& rules) {
  try {
    writeOutputFile(path, bytes, rules);
  } catch (const ProtectedFileError& error) {
    throw ToolError(protectedOutputMessage(path, error));
  } catch (const FileError& error) {
    throw ToolError("cannot write " + inQuotes(path) + ": " + error.what());
  }
}

}  // namespace kestrum
