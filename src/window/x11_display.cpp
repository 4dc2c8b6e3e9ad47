// The X11 side: Xlib's error handlers, the window manager's presence, the real window size,
// direct rendering, the connection's socket.
#include "window/x11_display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kestrum {
namespace {

// Xlib's handlers are functions of the whole process, so what they found is too.
std::atomic<bool> destroyedFromOutside{false};
std::atomic<bool> endDumpExpected{false};

std::optional<std::pair<Display*, Window>> xWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return std::make_pair(info.info.x11.display, info.info.x11.window);
}

Window watchedWindow = 0;

extern "C" int onXError(Display*, XErrorEvent* error) {
  // After another program destroyed the window, every request about it fails like this.
  if (error->resourceid == watchedWindow &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    destroyedFromOutside = true;
  }
  return 0;  // ignored either way: the game goes on or ends through its own path
}

extern "C" int onXConnectionLost(Display*) {
  // Xlib ends the process once this returns; the game's state cannot be saved any more.
  std::fputs("kestrum: the connection to the display was lost; the game ends\n", stderr);
  std::fflush(stdout);
  // Nothing of the game's may run on a display that is gone. A dump that was asked for and
  // never written is a failure, as --help says.
  if (!endDumpExpected) std::_Exit(0);
  std::fputs("kestrum: the end dump (--dump-end) was not made\n", stderr);
  std::_Exit(1);
}

}  // namespace

void expectEndDump(bool expected) {
  endDumpExpected = expected;
}

void watchTheDisplay(SDL_Window* window) {
  const auto x = xWindowOf(window);
  if (!x) return;
  watchedWindow = x->second;
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onXConnectionLost);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

DisplaySync::DisplaySync(SDL_Window* window) {
  if (const auto x = xWindowOf(window)) display_ = x->first;
}

DisplaySync::~DisplaySync() {
  if (display_ != nullptr) XSync(static_cast<Display*>(display_), False);
}

bool windowDestroyedFromOutside() {
  return destroyedFromOutside;
}

void noteSystemEvent(const SDL_Event& event, SDL_Window* window) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  const auto ours = xWindowOf(window);
  if (x.type == DestroyNotify && ours && x.xdestroywindow.window == ours->second) {
    destroyedFromOutside = true;
  }
}

std::optional<bool> windowManagerRuns(SDL_Window* window) {
  const auto x = xWindowOf(window);
  if (!x) return std::nullopt;
  Display* display = x->first;
  // A window manager that follows the desktop rules names its check window on the root.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                         &type, &format, &items, &after, &data) == Success &&
      items == 1;
  if (data != nullptr) XFree(data);
  return found;
}

void placeWithoutManager(SDL_Window* window, const SDL_Rect& area) {
  const auto x = xWindowOf(window);
  if (!x) return;
  XMoveResizeWindow(x->first, x->second, area.x, area.y, static_cast<unsigned>(area.w),
                    static_cast<unsigned>(area.h));
  XRaiseWindow(x->first, x->second);
  XFlush(x->first);
}

bool mayHaveGraphicsCard(SDL_Window* window) {
  const auto x = xWindowOf(window);
  if (!x) return true;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(x->first, extension, &opcode, &event, &error) != 0) return true;
  }
  return false;
}

int displayConnection(SDL_Window* window) {
  const auto x = xWindowOf(window);
  return x ? ConnectionNumber(x->first) : -1;
}

}  // namespace kestrum
