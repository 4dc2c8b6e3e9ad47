// Mesa's renderer strings: "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer".
#include "window/software_opengl.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kestrum {

// Searches a lower-cased copy of the driver's string for known names, so letter case and the
// version text around a name do not matter; an empty string gives false.
bool isSoftwareOpenGl(std::string_view renderer) {
  std::string lower(renderer);
  // Taking unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kestrum
