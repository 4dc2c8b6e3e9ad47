// placeholder
#include "dataset/pictures.h"
#include "runtime/standard_palette.h"
namespace kestrum::art {
// Supplies a default closing picture and a square icon with index 0 throughout.
PixelMemory closingPicture() { return {}; }
IndexedImage icon(int size) { return {size, size, std::vector<std::uint8_t>(size*size), {{0,0,0}}}; }
}
