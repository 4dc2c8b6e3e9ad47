// Where there is no X11 (Windows): SDL does all of it, and a lost display is the system's.
#include "window/x11_display.h"

namespace kestrum {

void expectEndDump(bool) {}

void watchTheDisplay(SDL_Window*) {}

DisplaySync::DisplaySync(SDL_Window*) {}

DisplaySync::~DisplaySync() = default;

bool windowDestroyedFromOutside() {
  return false;
}

void noteSystemEvent(const SDL_Event&, SDL_Window*) {}

std::optional<bool> windowManagerRuns(SDL_Window*) {
  return std::nullopt;
}

void placeWithoutManager(SDL_Window*, const SDL_Rect&) {}

bool mayHaveGraphicsCard(SDL_Window*) {
  return true;
}

int displayConnection(SDL_Window*) {
  return -1;
}

}  // namespace kestrum
