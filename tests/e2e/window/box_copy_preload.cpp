// Preloaded into the game by the box tests (LD_PRELOAD), never built into the game itself: each
// message box's title and text, appended to the file KESTRUM_TEST_BOX_COPY names, before SDL
// shows the box. SDL draws the text into the box, where no tool can read it back.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using ShowMessageBox = int (*)(const SDL_MessageBoxData*, int*);

// The test's own file only: no link followed, no FIFO waited on, nobody else's file written.
void copy(const SDL_MessageBoxData& box) {
  const char* name = std::getenv("KESTRUM_TEST_BOX_COPY");
  if (name == nullptr || *name == '\0' || ::getuid() != ::geteuid()) return;
  const int file =
      ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (file < 0) return;
  struct stat status {};
  if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
    const std::string text = std::string(box.title) + "\n" + box.message + "\n\f\n";
    [[maybe_unused]] const auto written = ::write(file, text.data(), text.size());
  }
  ::close(file);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int SDL_ShowMessageBox(
    const SDL_MessageBoxData* box, int* button) {
  if (box != nullptr) copy(*box);
  // SDL is the window module's, loaded by then, and not in the global scope: asked for by name.
  void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
  auto* real = sdl == nullptr
                   ? nullptr
                   : reinterpret_cast<ShowMessageBox>(::dlsym(sdl, "SDL_ShowMessageBox"));
  if (real == nullptr) return -1;
  return real(box, button);
}
