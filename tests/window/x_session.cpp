// Xvfb, background processes, xdotool, xwininfo and a little Xlib for the tests.
#include "window/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

// Runs programs on a private X server and observes what they do there. A VirtualDisplay starts
// Xvfb and learns its name through a pipe; its environment() has the form a Child's setup takes,
// which is how a program is pointed at that display. findWindow turns a title into the window id
// that the other calls need, and these work through command-line tools or a brief Xlib connection.
// PlainWindow, PixelProbe and FullscreenRequests keep a connection for their whole life, so the
// display has to outlive them: Xlib ends the process when its server goes away.
extern char** environ;

namespace kestrum::testing {
namespace {

// A file that cannot be opened reads as an empty string, which cpuSecondsOf and Child::out depend
// on.
std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The environment of this process with the given variables set or removed.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    // Splits at the first equals sign, since a value may contain more: A=b=c becomes A with the
    // value b=c.
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    // No value removes the variable, while an empty string keeps it set but empty; programs can
    // tell the two apart.
    if (value) {
      variables[name] = *value;
    } else {
      variables.erase(name);
    }
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
  return result;
}

// The result points into the given strings, so they must outlive it and stay unchanged. The null
// at the end is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// A window that is gone makes XGetImage fail; Xlib's default handler would end the test.
extern "C" int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

Rgb rgbOf(XImage* image, int x, int y) {
  const unsigned long pixel = XGetPixel(image, x, y);
  // Moves the mask down to its lowest set bit and the pixel by the same amount. With mask 0xff0000
  // the shift is 16, so pixel 0x123456 gives 0x12. The test for 0 keeps an empty mask from looping
  // forever.
  auto channel = [pixel](unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint8_t>((pixel >> shift) & mask);
  };
  return {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
}

// Follows the shell's convention for a death by signal: SIGKILL, number 9, gives 137.
int exitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Child::Child(const Setup& setup) {
  // Everything that allocates memory is prepared before the fork. In a process with several
  // threads the child may inherit a locked heap, so after the fork it makes plain system calls
  // alone.
  std::vector<std::string> argv = setup.argv;
  std::vector<std::string> environment = environmentWith(setup.environment);
  auto argvPointers = pointers(argv);
  auto environmentPointers = pointers(environment);
  const std::string outPath = (files_ / "stdout").string();
  const std::string errPath = (files_ / "stderr").string();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // With a terminal, input and output both go there, no stdout file is made and out() returns an
    // empty string. Errors go to their file in either case.
    if (setup.terminal >= 0) {
      ::setsid();  // the terminal becomes the child's controlling terminal
      ::ioctl(setup.terminal, TIOCSCTTY, 0);
      ::dup2(setup.terminal, 0);
      ::dup2(setup.terminal, 1);
    } else {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
    }
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    // The output files are opened before this, so a relative path to them still resolves from the
    // parent's directory. _exit skips the parent's exit handlers and its copied stdio buffers; 126
    // marks a failed chdir and 127 a failed exec.
    if (::chdir(setup.directory.c_str()) != 0) ::_exit(126);
    ::execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
    ::_exit(127);
  }
}

Child::~Child() {
  // Once waitFor has collected the child, its pid may belong to another process and must not be
  // killed here.
  if (!status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::optional<int> Child::waitFor(milliseconds timeout) {
  // A child can be collected just once, so the first result is kept and returned again by later
  // calls.
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    // Asked before the deadline is checked, so a timeout of zero still notices a child that has
    // already ended.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = exitCodeOf(status);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(1));
  }
}

void Child::signal(int number) const {
  ::kill(pid_, number);
}

std::string Child::out() const {
  return readText(files_ / "stdout");
}
std::string Child::err() const {
  return readText(files_ / "stderr");
}

// The terminal and environment stay at the defaults of Setup; a caller that wants a display adds
// VirtualDisplay::environment() itself.
Child::Setup kestrumSetup(const std::vector<std::string>& options,
                          const std::filesystem::path& directory) {
  Child::Setup setup;
  setup.argv.push_back(KESTRUM_BINARY);
  setup.argv.insert(setup.argv.end(), options.begin(), options.end());
  setup.directory = directory;
  return setup;
}

VirtualDisplay::VirtualDisplay(int width, int height) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Xvfb inherits the pipe's write end across exec and is told its descriptor number as text.
  const std::string fd = std::to_string(ready[1]);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(ready[0]);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // -displayfd: Xvfb picks a free display number and writes it once it accepts clients.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  std::string number;
  pollfd input{ready[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until the newline. The 20 seconds apply to
  // each wait. Since the parent has closed its own write end, an Xvfb that dies early shows up as
  // end of file and not as a long wait.
  while (number.find('\n') == std::string::npos && ::poll(&input, 1, 20000) > 0) {
    char buffer[16];
    const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ready[0]);
  // The destructor does not run when a constructor throws, so the process is killed and collected
  // here.
  if (number.find('\n') == std::string::npos) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start");
  }
  name_ = ":" + number.substr(0, number.find('\n'));
}

// SIGTERM, unlike SIGKILL, lets the server remove its lock file and socket. The wait keeps it from
// staying behind as a zombie.
VirtualDisplay::~VirtualDisplay() {
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

std::vector<std::pair<std::string, std::optional<std::string>>> VirtualDisplay::environment()
    const {
  // Besides naming the display, this removes the variables that could send SDL to the desktop's
  // own Wayland session or to another video driver.
  return {{"DISPLAY", name_}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
}

// The command goes through the shell, so callers do their own quoting. Error output and the exit
// status are dropped: a tool that fails looks like one that printed nothing.
std::string VirtualDisplay::tool(const std::string& command) const {
  const std::string line = "DISPLAY=" + name_ + " " + command + " 2>/dev/null";
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, got);
  }
  ::pclose(pipe);
  return output;
}

std::optional<unsigned long> VirtualDisplay::findWindow(const std::string& title,
                                                        milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // xdotool takes the title as a regular expression, anchored here to match the whole of it, so
    // parentheses in a title have to be escaped. The first id printed is the one returned.
    std::istringstream ids(tool("xdotool search --onlyvisible --name '^" + title + "$'"));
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
    // sscanf leaves its target alone when a line does not match, so a window that is gone leaves
    // the geometry at its initial values.
    std::sscanf(line.c_str(), " Width: %d", &geometry.width);
    std::sscanf(line.c_str(), " Height: %d", &geometry.height);
  }
  return geometry;
}

RgbImage VirtualDisplay::capture(unsigned long window) const {
  // XGetImage rather than a screenshot tool: one that grabs the server can lock up against a
  // program that is just then setting up its OpenGL context.
  Display* display = XOpenDisplay(name_.c_str());
  if (display == nullptr) throw std::runtime_error("cannot open " + name_);
  // The handler applies to the whole process and stays in place after this call.
  XSetErrorHandler(ignoreXError);
  RgbImage image;
  XWindowAttributes attributes{};
  // The window may vanish before either request; the image then comes back without pixels instead
  // of ending the test.
  if (XGetWindowAttributes(display, window, &attributes) != 0) {
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot != nullptr) {
      image.width = attributes.width;
      image.height = attributes.height;
      // Row by row, so the pixel at (x, y) lands at index y * width + x.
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
  // With no window manager, keys go to the window under the pointer, so the pointer is moved
  // inside first. The keys are xdotool key names separated by blanks, not text to be typed.
  tool("xdotool mousemove --window " + id + " 5 5 key --delay 40 " + keys);
}

void VirtualDisplay::resize(unsigned long window, int width, int height) const {
  tool("xdotool windowsize " + std::to_string(window) + " " + std::to_string(width) + " " +
       std::to_string(height));
}

// Sends the message a window manager sends for its close button, so the program gets to shut down
// by itself, which destroying the window would not allow.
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
  // With an empty event mask the server delivers the event to the client that created the window.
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
  // Selected before the window is mapped, or the MapNotify that the loop below blocks on could be
  // missed.
  XSelectInput(x, window_, StructureNotifyMask);
  XMapWindow(x, window_);
  for (XEvent event; XNextEvent(x, &event) == 0 && event.type != MapNotify;) {
  }
}

PlainWindow::~PlainWindow() {
  // The server destroys a client's windows when its connection closes, so the window needs no
  // separate call.
  XCloseDisplay(static_cast<Display*>(display_));
}

void PlainWindow::destroy(unsigned long window) {
  auto* x = static_cast<Display*>(display_);
  XDestroyWindow(x, window);
  // Waits until the server has handled the request, so the window is gone on return. The id may be
  // another program's window.
  XSync(x, False);
}

// Looks at the cursor the display shows at the moment, whichever window it is over. No value means
// it could not be asked; false means every pixel is fully transparent.
std::optional<bool> arrowVisible(const VirtualDisplay& display) {
  Display* x = XOpenDisplay(display.name().c_str());
  if (x == nullptr) return std::nullopt;
  std::optional<bool> visible;
  if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
    visible = false;
    for (int i = 0; i < image->width * image->height; ++i) {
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
  // The length counts 32-bit units, so up to 1048576 values are read. By the _NET_WM_ICON
  // convention these are width, height and then the pixels: a 16x16 icon gives 258.
  if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32: longs
    icon.assign(values, values + items);
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(x);
  return icon;
}

double cpuSecondsOf(pid_t pid) {
  std::istringstream stat(readText("/proc/" + std::to_string(pid) + "/stat"));
  std::string field;
  // The name in parentheses may hold blanks; the figures start after it.
  std::getline(stat, field, ')');
  std::vector<std::string> fields;
  while (stat >> field) fields.push_back(field);
  // A process that has ended has no stat file, so no fields are found and the result is 0. At 100
  // ticks a second, 150 user and 50 system ticks give 2 seconds.
  if (fields.size() < 13) return 0;
  // utime and stime are fields 14 and 15 of the line; the state (field 3) is fields[0] here.
  return (std::stod(fields[11]) + std::stod(fields[12])) /
         static_cast<double>(::sysconf(_SC_CLK_TCK));
}

PixelProbe::PixelProbe(const VirtualDisplay& display, unsigned long window)
    : display_(XOpenDisplay(display.name().c_str())), window_(window) {
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display.name());
  XSetErrorHandler(ignoreXError);
}

PixelProbe::~PixelProbe() {
  XCloseDisplay(static_cast<Display*>(display_));
}

std::optional<Rgb> PixelProbe::at(int x, int y) {
  auto* display = static_cast<Display*>(display_);
  // Fetches a single pixel over the open connection, far less work than capture() when polling. A
  // point outside the window or a window that is gone makes the request fail, which gives no
  // value.
  XImage* image = XGetImage(display, window_, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const Rgb colour = rgbOf(image, 0, 0);
  XDestroyImage(image);
  return colour;
}

FullscreenRequests::FullscreenRequests(const VirtualDisplay& display)
    : display_(XOpenDisplay(display.name().c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display.name());
  auto* x = static_cast<Display*>(display_);
  // Requests to the window manager go to the root window with this mask.
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  // Makes sure the server has taken the selection before the constructor returns, so a request
  // sent right afterwards is seen.
  XSync(x, False);
}

FullscreenRequests::~FullscreenRequests() {
  XCloseDisplay(static_cast<Display*>(display_));
}

std::vector<bool> FullscreenRequests::collect(unsigned long window, milliseconds wait) {
  auto* x = static_cast<Display*>(display_);
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
  std::vector<bool> requests;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Runs for the whole wait, since nothing tells that a further request is not coming. Requests
  // queued before the call count too: fullscreen on and then off gives true, false.
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type != ClientMessage || event.xclient.window != window ||
          event.xclient.message_type != state) {
        continue;
      }
      const auto& data = event.xclient.data.l;
      // One message can change two states at once, so the fullscreen atom may be in either slot.
      if (static_cast<Atom>(data[1]) == fullscreen || static_cast<Atom>(data[2]) == fullscreen) {
        requests.push_back(data[0] == 1);  // 1 adds the state, 0 removes it
      }
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  return requests;
}

}  // namespace kestrum::testing
