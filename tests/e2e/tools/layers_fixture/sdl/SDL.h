#pragma once

// A stand-in for SDL's header, on the imported SDL target's include path.
inline int sdlWidth() {
  return 320;
}
