// Whole files for the tools, their failures told as the tools tell them.
#include "data_files/file_bytes.h"

#include "data_files/tool_error.h"
#include "os/whole_file.h"

namespace kestrum {

Bytes readFileBytes(const std::string& path) {
  try {
    return readWholeFile(path);
  } catch (const FileError& error) {
    throw ToolError("cannot read '" + path + "': " + error.what());
  }
}

void writeFileAtomically(const std::string& path, const Bytes& bytes) {
  try {
    writeFileReplacing(path, bytes);
  } catch (const FileError& error) {
    throw ToolError("cannot write '" + path + "': " + error.what());
  }
}

}  // namespace kestrum
