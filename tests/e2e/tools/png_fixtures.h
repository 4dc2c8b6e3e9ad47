// PNG files of the kinds the picture tool must refuse, written straight with libpng.
#pragma once

#include <cstdint>
#include <filesystem>

namespace kestrum::test_support {

enum class PngKind { rgb, greyscale, indexed4Bit, indexed8Bit };

// A width x height image of the kind, with a simple pattern.
void writeFixturePng(const std::filesystem::path& path, PngKind kind, int width, int height);

}  // namespace kestrum::test_support
