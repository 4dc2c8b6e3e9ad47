// Every frame: convert the indexed pixels, scale them crisply and present the result.
#include "window/presenter.h"

#include <stdexcept>
#include <string>

#include "window/pixel_conversion.h"

namespace kestrum {
namespace {

constexpr Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888;

[[noreturn]] void sdlFailure(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

TexturePtr makeScreenTexture(SDL_Renderer* renderer) {
  TexturePtr texture(SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING,
                                       screenWidth, screenHeight));
  if (!texture) sdlFailure("cannot create a texture");
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
  return texture;
}

SDL_Rect sdlRect(const PixelRect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace

Presenter::Presenter(SDL_Renderer* renderer, bool fourByThree)
    : renderer_(renderer), fourByThree_(fourByThree), source_(makeScreenTexture(renderer)) {}

bool Presenter::upload(const Screen& screen) {
  if (uploaded_ && screen.pixels == shownPixels_ && screen.palette == shownPalette_) return false;
  void* memory = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(source_.get(), nullptr, &memory, &pitch) != 0) sdlFailure("cannot upload");
  convertPixels(screen.pixels, argbColours(screen.palette), memory, pitch);
  SDL_UnlockTexture(source_.get());
  shownPixels_ = screen.pixels;
  shownPalette_ = screen.palette;
  uploaded_ = true;
  return true;
}

void Presenter::fitTo(int outputWidth, int outputHeight) {
  if (outputWidth == outputWidth_ && outputHeight == outputHeight_) return;
  stale_ = true;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  layout_ = layoutScreen(outputWidth, outputHeight, fourByThree_);
  prescaled_.reset();
  if (layout_.needsFiltering() && SDL_RenderTargetSupported(renderer_)) {
    prescaled_.reset(SDL_CreateTexture(renderer_, textureFormat, SDL_TEXTUREACCESS_TARGET,
                                       layout_.prescaledWidth, layout_.prescaledHeight));
    if (prescaled_) SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
  }
  // Without render targets one linear step does it, softer but in the right shape.
  const bool linearSource = layout_.needsFiltering() && !prescaled_;
  SDL_SetTextureScaleMode(source_.get(), linearSource ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool Presenter::present(const Screen& screen) {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) sdlFailure("no output size");
  fitTo(width, height);
  if (!upload(screen) && !stale_) return false;
  stale_ = false;

  SDL_Texture* shown = source_.get();
  if (prescaled_) {
    SDL_SetRenderTarget(renderer_, prescaled_.get());
    SDL_RenderCopy(renderer_, source_.get(), nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = prescaled_.get();
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target = sdlRect(layout_.target);
  SDL_RenderCopy(renderer_, shown, nullptr, &target);
  SDL_RenderPresent(renderer_);
  return true;
}

}  // namespace kestrum
