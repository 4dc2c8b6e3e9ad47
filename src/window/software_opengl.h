// Telling an OpenGL that runs on the processor from one that runs on a graphics card.
#pragma once

#include <string_view>

namespace kestrum {

// Whether the renderer string of an OpenGL driver names one of Mesa's software rasterizers
// (llvmpipe, softpipe, swrast), which draw on the processor of the program that calls them.
bool isSoftwareOpenGl(std::string_view renderer);

}  // namespace kestrum
