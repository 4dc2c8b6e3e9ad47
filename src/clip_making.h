// How the program makes clips: through the clip library, or not at all in a build without it.
#pragma once

#include "app/clip_recorder.h"

namespace kestrum {

// Empty in a build without giflib (src/CMakeLists.txt picks the file).
ClipStarter clipStarter();

}  // namespace kestrum
