// The entry point of the window module (kestrum-window.so).
#include "window/error_box.h"
#include "window/window_host.h"

extern "C" __attribute__((visibility("default"))) void kestrumMakeWindowHost(
    const kestrum::Options& options, kestrum::ScriptOptions script, kestrum::ScreenDumper dump,
    const std::string& startDirectory, std::unique_ptr<kestrum::Host>& host) {
  host = kestrum::makeWindowHost(options, std::move(script), std::move(dump), startDirectory);
}

// The executable finds the entry by name: the type it calls through must be this one.
static_assert(std::is_same_v<decltype(&kestrumMakeWindowHost), kestrum::WindowHostEntry>);

extern "C" __attribute__((visibility("default"))) bool kestrumShowDesktopMessage(
    const std::string& title, const std::string& text) {
  return kestrum::showDesktopMessage(title, text);
}

static_assert(std::is_same_v<decltype(&kestrumShowDesktopMessage), kestrum::MessageBoxEntry>);
