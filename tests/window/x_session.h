// Test helpers for the real window: a virtual X server, the game running in the background,
// and what the X server shows of its window.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kestrum::testing {

using std::chrono::milliseconds;

// A program running in the background with its standard error (and, unless it runs on a
// terminal, its standard output) going to files. Killed when it is dropped still running.
class Child {
 public:
  struct Setup {
    std::vector<std::string> argv;
    std::filesystem::path directory = ".";
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;  // unset: nullopt
    int terminal = -1;  // a terminal's file to use as standard input and output
  };
  explicit Child(const Setup& setup);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code (128 + the signal when killed), or nothing if it is still running then.
  std::optional<int> waitFor(milliseconds timeout);
  void signal(int number) const;
  std::string out() const;
  std::string err() const;

 private:
  TempDir files_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The kestrum binary in the background with these options.
Child::Setup kestrumSetup(const std::vector<std::string>& options,
                          const std::filesystem::path& directory);

// 8-bit colour, as the X server shows it.
struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue};
}

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Xvfb on a display number of its own choosing, gone when the object is.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(int width = 1280, int height = 1024);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }
  // The environment that puts a program on this display.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment() const;

  // Runs an X tool with DISPLAY set; its standard output.
  std::string tool(const std::string& command) const;
  // The id of the window with this title, once it is there and mapped.
  std::optional<unsigned long> findWindow(const std::string& title, milliseconds timeout) const;
  struct Geometry {
    int width = 0;
    int height = 0;
  };
  Geometry geometry(unsigned long window) const;  // from xwininfo
  RgbImage capture(unsigned long window) const;   // what the X server shows of it
  // Keys in xdotool's names ("x", "alt+Return", "Print"), typed with the pointer in the window.
  void type(unsigned long window, const std::string& keys) const;
  // Asks the window to close, as a window manager's close button does.
  void closeWindow(unsigned long window) const;
  void resize(unsigned long window, int width, int height) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A plain window of another program, to give the focus to.
class PlainWindow {
 public:
  explicit PlainWindow(const VirtualDisplay& display);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  unsigned long id() const { return window_; }
  // Destroys another program's window, as a misbehaving program might.
  void destroy(unsigned long window);

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};

// Whether the mouse arrow over the window is drawn: false when the window set an empty one.
std::optional<bool> arrowVisible(const VirtualDisplay& display);
// The window's icon as the window manager reads it: width, height, then ARGB pixels.
std::vector<unsigned long> windowIcon(const VirtualDisplay& display, unsigned long window);
// CPU time a process has used, user and system, in seconds.
double cpuSecondsOf(pid_t pid);

// Reads single pixels of a window quickly, for timing what it shows.
class PixelProbe {
 public:
  PixelProbe(const VirtualDisplay& display, unsigned long window);
  ~PixelProbe();
  PixelProbe(const PixelProbe&) = delete;
  PixelProbe& operator=(const PixelProbe&) = delete;
  std::optional<Rgb> at(int x, int y);

 private:
  void* display_ = nullptr;  // the Xlib connection, kept out of this header
  unsigned long window_;
};

// Listens, as a window manager would, for windows asking to go fullscreen or back.
class FullscreenRequests {
 public:
  explicit FullscreenRequests(const VirtualDisplay& display);
  ~FullscreenRequests();
  FullscreenRequests(const FullscreenRequests&) = delete;
  FullscreenRequests& operator=(const FullscreenRequests&) = delete;
  // The requests for the window that arrive within `wait`: true to go fullscreen, false back.
  std::vector<bool> collect(unsigned long window, milliseconds wait);

 private:
  void* display_ = nullptr;
};

}  // namespace kestrum::testing
