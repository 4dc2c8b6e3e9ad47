// A build without giflib: --clip is refused with that reason when the run starts.
#include "clip_making.h"

namespace kestrum {

ClipStarter clipStarter() {
  return {};
}

}  // namespace kestrum
