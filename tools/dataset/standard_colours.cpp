// The set of entries the story pictures are drawn in.
#include "dataset/standard_colours.h"

#include <algorithm>

namespace kestrum::art {

std::vector<std::uint8_t> storyEntries() {
  std::vector<std::uint8_t> entries;
  for (const auto* ramp : {&story::metal, &story::smoke, &story::fire, &story::glass,
                           &story::stripe, &story::planet, &story::nebula}) {
    for (std::uint8_t entry : *ramp) {
      if (entry > 15) entries.push_back(entry);
    }
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  return entries;
}

}  // namespace kestrum::art
