// A build without giflib: clip is refused with that reason.
#include "data_files/tool_error.h"
#include "picture_tool/clip_command.h"

namespace kestrum {

void makeClip(const std::string&, const std::string&, const ClipRun&) {
  throw ToolError("this build makes no clips: it was built without giflib");
}

}  // namespace kestrum
