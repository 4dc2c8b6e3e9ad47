// Owning handles for SDL objects, so that every path out of a function releases them.
#pragma once

#include <SDL.h>

#include <memory>

namespace kestrum {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// SDL's video subsystem for as long as the object lives.
class SdlVideo {
 public:
  SdlVideo() = default;
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo() {
    if (started_) SDL_Quit();
  }
  // False with SDL_GetError() telling why.
  bool start() {
    started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return started_;
  }

 private:
  bool started_ = false;
};

}  // namespace kestrum
