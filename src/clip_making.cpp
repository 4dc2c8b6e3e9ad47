// Clips through the clip library's GIF writer.
#include "clip_making.h"

#include "clip/clip_writer.h"

namespace kestrum {

ClipStarter clipStarter() {
  return [](const std::string& path, const ClipOptions& options, const OutputRules& rules) {
    return std::make_unique<ClipWriter>(path, options, rules);
  };
}

}  // namespace kestrum
