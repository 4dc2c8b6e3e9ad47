// Which OpenGL renderer strings are software rasterizers that draw on the processor.
#include "window/software_opengl.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(SoftwareOpenGl, MesasRasterizersAreSoftware) {
  for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer",
                           "Mesa swrast", "LLVMPIPE"}) {
    EXPECT_TRUE(isSoftwareOpenGl(name)) << name;
  }
}

TEST(SoftwareOpenGl, GraphicsCardsAreNot) {
  for (const char* name : {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
                           "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                           "NVIDIA GeForce GTX 1650/PCIe/SSE2", "virgl (Virtio-GPU)", ""}) {
    EXPECT_FALSE(isSoftwareOpenGl(name)) << name;
  }
}

}  // namespace
}  // namespace kestrum
