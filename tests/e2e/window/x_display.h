// Test helpers for the real window: a virtual X server and what it shows of a window.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/screen_dump.h"

namespace kestrum::test_support {

using std::chrono::milliseconds;

// What the X server shows of a window, in 8-bit colours.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb8> pixels;
  Rgb8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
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
  EnvironmentChanges environment() const;

  // Runs an X tool on this display; its standard output. The command's words are separated by
  // spaces, without quoting.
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
  std::unique_ptr<ChildProcess> server_;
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

// Reads single pixels of a window quickly, for timing what it shows.
class PixelProbe {
 public:
  PixelProbe(const VirtualDisplay& display, unsigned long window);
  ~PixelProbe();
  PixelProbe(const PixelProbe&) = delete;
  PixelProbe& operator=(const PixelProbe&) = delete;
  std::optional<Rgb8> at(int x, int y);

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

}  // namespace kestrum::test_support
