// Xvfb, xdotool, xwininfo and a little Xlib for the tests.
#include "e2e/window/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kestrum::test_support {
namespace {

// A window that is gone makes XGetImage fail; Xlib's default handler would end the test.
extern "C" int ignoreXError(Display*, XErrorEvent*) {
  // Xlib ignores this value. The failed call itself returns null or zero, which is what capture()
  // and PixelProbe::at() test for.
  return 0;
}

// Reads one pixel by the image's own channel masks, so the order of the colours in the pixel does
// not matter. With a red mask of 0xff0000 and the pixel 0x123456, the shift ends at 16 and the
// mask at 0xff, which gives 0x12.
Rgb8 rgbOf(XImage* image, int x, int y) {
  const unsigned long pixel = XGetPixel(image, x, y);
  auto channel = [pixel](unsigned long mask) {
    int shift = 0;
    // The test for zero ends the loop for an image without that mask; the channel then comes out
    // as 0.
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint8_t>((pixel >> shift) & mask);
  };
  return {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
}

}  // namespace

// Gives a message about the first program not found, or nothing when all are there. An unset PATH
// counts as an empty one, so the first program asked for is then reported.
std::optional<std::string> missingPrograms(const std::vector<std::string>& programs) {
  const char* path = std::getenv("PATH");
  for (const auto& program : programs) {
    bool found = false;
    std::istringstream folders(path == nullptr ? "" : path);
    for (std::string folder; !found && std::getline(folders, folder, ':');) {
      // The folder is turned into the full path in place, "/usr/bin" into "/usr/bin/Xvfb". Empty
      // entries of PATH are skipped.
      found = !folder.empty() && ::access((folder.append("/") += program).c_str(), X_OK) == 0;
    }
    if (!found) return program + " is not on PATH";
  }
  return std::nullopt;
}

VirtualDisplay::VirtualDisplay(int width, int height)
    : unavailable_(missingPrograms({"Xvfb", "xdotool", "xwininfo", "xprop", "xsetroot"})) {
  // From here on a null server_ marks a display that was never started, and the destructor relies
  // on that.
  if (unavailable_) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd: Xvfb picks a free display number and writes it once it accepts clients.
  ProcessSetup setup;
  setup.argv = {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  server_ = std::make_unique<ChildProcess>(setup);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string number;
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    // A server that has already ended will write no number, so the wait stops here and the error
    // below carries its messages.
    if (server_->waitFor(milliseconds(10))) break;
    // The loop goes on until the line end is there, since a number such as "12" could be read when
    // only its "1" has arrived.
    number = server_->out();
  }
  if (number.find('\n') == std::string::npos) {
    throw std::runtime_error("Xvfb did not start: " + server_->err());
  }
  name_ = ":" + number.substr(0, number.find('\n'));
}

VirtualDisplay::~VirtualDisplay() {
  if (!server_) return;
  server_->signal(SIGTERM);
  server_->finish(std::chrono::seconds(10));
}

EnvironmentChanges VirtualDisplay::environment() const {
  return {{"DISPLAY", name_}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
}

// The command is split at white space and no shell sees it: quotes do not group words, and
// characters such as ^ and $ reach the program as they are. Only the standard output comes back,
// so a command that fails looks like one that printed little or nothing.
std::string VirtualDisplay::tool(const std::string& command) const {
  ProcessSetup setup;
  std::istringstream words(command);
  for (std::string word; words >> word;) setup.argv.push_back(word);
  setup.environment = environment();
  return runProcess(setup, std::chrono::seconds(60)).out;
}

// The title is used as a regular expression anchored at both ends, and must be free of spaces
// because tool() splits there. If several windows match, the first one listed is taken.
std::optional<unsigned long> VirtualDisplay::findWindow(const std::string& title,
                                                        milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::istringstream ids(tool("xdotool search --onlyvisible --name ^" + title + "$"));
    unsigned long id = 0;
    if (ids >> id) return id;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return std::nullopt;
}

VirtualDisplay::Geometry VirtualDisplay::geometry(unsigned long window) const {
  std::istringstream info(tool("xwininfo -id " + std::to_string(window)));
  Geometry geometry;
  for (std::string line; std::getline(info, line);) {
    // A line that does not match leaves the field alone, so each number comes from its own line of
    // the listing.
    std::sscanf(line.c_str(), " Width: %d", &geometry.width);
    std::sscanf(line.c_str(), " Height: %d", &geometry.height);
  }
  return geometry;
}

// The pixels are stored row by row. The image stays empty if the window is gone or cannot be read,
// and a caller such as a polling loop can simply try again.
RgbImage VirtualDisplay::capture(unsigned long window) const {
  // XGetImage rather than a screenshot tool: one that grabs the server can lock up against a
  // program that is just then setting up its OpenGL context.
  Display* display = XOpenDisplay(name_.c_str());
  if (display == nullptr) throw std::runtime_error("cannot open " + name_);
  // The handler holds for the whole process and stays in place after this call.
  XSetErrorHandler(ignoreXError);
  RgbImage image;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) != 0) {
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot != nullptr) {
      image.width = attributes.width;
      image.height = attributes.height;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) image.pixels.push_back(rgbOf(shot, x, y));
      }
      XDestroyImage(shot);
    }
  }
  XCloseDisplay(display);
  return image;
}

void VirtualDisplay::type(unsigned long window, const std::string& keys) const {
  const std::string id = std::to_string(window);
  // The key command names no window, so the keys go in as if typed on the keyboard. Where nothing
  // has set the focus, X hands them to the window under the pointer, hence the move into the
  // window first.
  tool("xdotool mousemove --window " + id + " 5 5 key --delay 40 " + keys);
}

void VirtualDisplay::resize(unsigned long window, int width, int height) const {
  tool("xdotool windowsize " + std::to_string(window) + " " + std::to_string(width) + " " +
       std::to_string(height));
}

// Asks the program to close its window, as a window manager's close button does. The window is not
// destroyed here; the program decides what to do.
void VirtualDisplay::closeWindow(unsigned long window) const {
  Display* display = XOpenDisplay(name_.c_str());
  if (display == nullptr) throw std::runtime_error("cannot open " + name_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask X delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
}

PlainWindow::PlainWindow(const VirtualDisplay& display)
    : display_(XOpenDisplay(display.name().c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display.name());
  auto* x = static_cast<Display*>(display_);
  XSetErrorHandler(ignoreXError);
  window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 100, 0, 0, 0);
  XStoreName(x, window_, "other program");
  // This has to come before the window is mapped: otherwise the server would not report the
  // mapping and the loop below would wait for ever.
  XSelectInput(x, window_, StructureNotifyMask);
  XMapWindow(x, window_);
  for (XEvent event; XNextEvent(x, &event) == 0 && event.type != MapNotify;) {
  }
}

PlainWindow::~PlainWindow() {
  // Closing the connection also destroys the window made on it.
  XCloseDisplay(static_cast<Display*>(display_));
}

void PlainWindow::destroy(unsigned long window) {
  auto* x = static_cast<Display*>(display_);
  XDestroyWindow(x, window);
  // Waits until the server has handled the request, so the window is gone when this returns.
  XSync(x, False);
}

// No value means that the cursor could not be asked for, which is different from a cursor that is
// hidden.
std::optional<bool> arrowVisible(const VirtualDisplay& display) {
  Display* x = XOpenDisplay(display.name().c_str());
  if (x == nullptr) return std::nullopt;
  std::optional<bool> visible;
  if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
    visible = false;
    for (int i = 0; i < image->width * image->height; ++i) {
      // The top byte of the 32-bit pixel is its opacity: 0xff000000 is solid black and counts as
      // visible, 0 does not.
      if ((image->pixels[i] >> 24) != 0) visible = true;  // any pixel not see-through
    }
    XFree(image);
  }
  XCloseDisplay(x);
  return visible;
}

std::vector<unsigned long> windowIcon(const VirtualDisplay& display, unsigned long window) {
  Display* x = XOpenDisplay(display.name().c_str());
  if (x == nullptr) return {};
  std::vector<unsigned long> icon;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units, so up to 1048576 values are read. A window without the
  // property gives no items and so an empty icon.
  if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data != nullptr) {
    // Xlib hands over format 32 data as longs even where a long has 64 bits, so the values must
    // not be read as 32-bit integers.
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32: longs
    icon.assign(values, values + items);
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(x);
  return icon;
}

// The connection is kept open between calls to at(), which lets a test look at a pixel every
// millisecond or so.
PixelProbe::PixelProbe(const VirtualDisplay& display, unsigned long window)
    : display_(XOpenDisplay(display.name().c_str())), window_(window) {
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display.name());
  XSetErrorHandler(ignoreXError);
}

PixelProbe::~PixelProbe() {
  XCloseDisplay(static_cast<Display*>(display_));
}

std::optional<Rgb8> PixelProbe::at(int x, int y) {
  auto* display = static_cast<Display*>(display_);
  XImage* image = XGetImage(display, window_, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  // The image holds just the one pixel asked for, so it is at 0, 0 whatever x and y were.
  const Rgb8 colour = rgbOf(image, 0, 0);
  XDestroyImage(image);
  return colour;
}

FullscreenRequests::FullscreenRequests(const VirtualDisplay& display)
    : display_(XOpenDisplay(display.name().c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display.name());
  auto* x = static_cast<Display*>(display_);
  // Requests to the window manager go to the root window with this mask.
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  // Makes sure the server has taken the selection before the constructor returns; requests sent
  // after that wait in the queue until collect() reads them.
  XSync(x, False);
}

FullscreenRequests::~FullscreenRequests() {
  XCloseDisplay(static_cast<Display*>(display_));
}

// Returns the requests in the order they came, true for entering fullscreen. It takes the whole
// wait even if one arrives at once, so that repeated requests show up too. Events for other
// windows are dropped.
std::vector<bool> FullscreenRequests::collect(unsigned long window, milliseconds wait) {
  auto* x = static_cast<Display*>(display_);
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
  std::vector<bool> requests;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    // XNextEvent blocks on an empty queue and would overrun the deadline, so it is called only
    // when an event is waiting.
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type != ClientMessage || event.xclient.window != window ||
          event.xclient.message_type != state) {
        continue;
      }
      const auto& data = event.xclient.data.l;
      // One request can change two states at once, so fullscreen may stand in either place.
      if (static_cast<Atom>(data[1]) == fullscreen || static_cast<Atom>(data[2]) == fullscreen) {
        requests.push_back(data[0] == 1);  // 1 adds the state, 0 removes it
      }
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  return requests;
}

}  // namespace kestrum::test_support
