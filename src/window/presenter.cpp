// Every changed frame: convert and scale the indexed pixels, then hand them to the display.
#include "window/presenter.h"

#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "window/pixel_conversion.h"
#include "window/window_placement.h"

namespace kestrum {
namespace {

[[noreturn]] void sdlFailure(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// Letterbox bars: the rows above and below the target, and its two sides.
void fillOutside(SDL_Surface* surface, const PixelRect& target) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, surface->w, target.y},
      {0, target.y + target.height, surface->w, surface->h - target.y - target.height},
      {0, target.y, target.x, target.height},
      {target.x + target.width, target.y, surface->w - target.x - target.width, target.height},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
}

bool holdsArgb(const SDL_Surface* surface) {
  // The alpha byte of 0xAARRGGBB is unused padding in RGB888.
  return surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
         surface->format->format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

Presenter::Presenter(SDL_Window* window, SDL_Renderer* renderer, bool fourByThree, WindowSize limit)
    : window_(window), renderer_(renderer), fourByThree_(fourByThree), limit_(limit) {}

std::string Presenter::tooLarge(int width, int height) const {
  return "the window is " + std::to_string(width) + "x" + std::to_string(height) +
         ", larger than the " + std::to_string(limit_.width) + "x" + std::to_string(limit_.height) +
         " it is drawn at most, so it is not drawn";
}

bool Presenter::notDrawn(const std::string& why) {
  failed_ = true;
  stale_ = true;
  scaler_.reset();  // made again for the size the window has next
  picture_.reset();
  outputWidth_ = outputHeight_ = 0;
  if (!told_) {
    std::cerr << "kestrum: " << why << "; the game goes on, and the window is drawn again once "
              << "it changes\n";
    told_ = true;
  }
  return false;
}

bool Presenter::showing(const Screen& screen) const {
  return !stale_ && !failed_ && scaler_ &&
         scaler_->holds(screen.pixels, argbColours(screen.palette));
}

bool Presenter::fitTo(int outputWidth, int outputHeight) {
  if (scaler_ && outputWidth == outputWidth_ && outputHeight == outputHeight_) return true;
  if (!withinLimit({outputWidth, outputHeight}, limit_)) {
    return notDrawn(tooLarge(outputWidth, outputHeight));
  }
  stale_ = true;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  layout_ = layoutScreen(outputWidth, outputHeight, fourByThree_);
  scaler_ = std::make_unique<ScreenScaler>(layout_, renderer_ == nullptr);
  changedRects_.reserve(static_cast<std::size_t>(scaler_->height()));
  if (renderer_ == nullptr) return true;
  picture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   scaler_->width(), scaler_->height()));
  if (!picture_) return notDrawn(std::string("cannot create a texture: ") + SDL_GetError());
  // Whole-number steps only: every blend is already in the picture.
  SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
  return true;
}

bool Presenter::present(const Screen& screen) {
  if (failed_) return false;
  if (renderer_ == nullptr) {
    // SDL makes the surface at the window's size, so the size is checked before it is asked.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (!withinLimit({width, height}, limit_)) return notDrawn(tooLarge(width, height));
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made again after a resize
    if (surface == nullptr) return notDrawn(std::string("no window surface: ") + SDL_GetError());
    if (!fitTo(surface->w, surface->h)) return false;
    if (surface != surface_) stale_ = true;  // a new surface holds nothing yet
    surface_ = surface;
    // The scaler's comparison is the only one: it keeps the screen it drew.
    if (!scaler_->take(screen.pixels, argbColours(screen.palette)) && !stale_) return false;
    if (!drawOnSurface(surface)) {
      return notDrawn(std::string("cannot show the window surface: ") + SDL_GetError());
    }
  } else {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) sdlFailure("no output size");
    if (!fitTo(width, height)) return false;
    if (!scaler_->take(screen.pixels, argbColours(screen.palette)) && !stale_) return false;
    drawWithRenderer();
  }
  stale_ = false;
  return true;
}

bool Presenter::drawOnSurface(SDL_Surface* surface) {
  const PixelRect& target = layout_.target;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) sdlFailure("cannot draw");
  // The bars stay in the surface from one frame to the next: drawn again only when the window
  // was resized or uncovered.
  if (stale_) fillOutside(surface, target);
  auto* corner = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(target.y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(target.x) * surface->format->BytesPerPixel;
  const bool kept = holdsArgb(surface) && !stale_;
  if (kept) {
    // The surface holds the last picture, which this scaler drew: only the pixels that changed.
    scaler_->writeChanges(corner, surface->pitch);
  } else if (holdsArgb(surface)) {
    scaler_->write(corner, surface->pitch);
  } else {  // a display of another depth: SDL converts the picture
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(target.width) * target.height);
    scaler_->write(picture.data(), target.width * 4);
    SDL_ConvertPixels(target.width, target.height, SDL_PIXELFORMAT_ARGB8888, picture.data(),
                      target.width * 4, surface->format->format, corner, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!kept) return SDL_UpdateWindowSurface(window_) == 0;
  // The display copies only what it is told changed: the copy of the whole window cost the X
  // server more than the game's frame, and at 3840x2160 the changed pixels' rectangles cost it
  // less than half of what the changed rows did, whether one a row or banded together.
  changedRects_.clear();
  for (const PixelRect& change : scaler_->changes()) {
    changedRects_.push_back(
        {target.x + change.x, target.y + change.y, change.width, change.height});
  }
  return SDL_UpdateWindowSurfaceRects(window_, changedRects_.data(),
                                      static_cast<int>(changedRects_.size())) == 0;
}

void Presenter::drawWithRenderer() {
  void* memory = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_.get(), nullptr, &memory, &pitch) != 0) sdlFailure("cannot upload");
  scaler_->write(memory, pitch);
  SDL_UnlockTexture(picture_.get());
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{layout_.target.x, layout_.target.y, layout_.target.width,
                        layout_.target.height};
  SDL_RenderCopy(renderer_, picture_.get(), nullptr, &target);
  SDL_RenderPresent(renderer_);
}

}  // namespace kestrum
