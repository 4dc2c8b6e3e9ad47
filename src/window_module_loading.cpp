// The window host from its module, so that a headless run maps no SDL.
#include <stdexcept>

#include "os/loadable_module.h"
#include "os/native_path.h"
#include "os/program_directory.h"
#include "window/window_host.h"
#include "window_opening.h"

#ifndef KESTRUM_MODULE_FROM_BINARY
#define KESTRUM_MODULE_FROM_BINARY "../lib/kestrum"
#endif

namespace kestrum {
namespace {

// The module lies beside the executable in a build, else where the install put it.
void* windowModuleSymbol(const std::string& symbol, std::string& why) {
  const auto binary = nativePath(programDirectory().value_or("."));
  const std::string name = "kestrum-window.so";
  for (const auto& path : {binary / name, binary / KESTRUM_MODULE_FROM_BINARY / name}) {
    if (void* entry = moduleSymbol(path, symbol, why)) return entry;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Host> openWindowHost(const Options& options, ScriptOptions script,
                                     ScreenDumper dump, const std::string& startDirectory) {
  std::string why;
  void* entry = windowModuleSymbol(windowHostEntry, why);
  if (entry == nullptr) {
    throw std::runtime_error("cannot load the window (" + why + "); --headless runs without it");
  }
  std::unique_ptr<Host> host;
  reinterpret_cast<WindowHostEntry>(entry)(options, std::move(script), std::move(dump),
                                           startDirectory, host);
  return host;
}

bool showDesktopBox(const std::string& title, const std::string& text) {
  std::string why;
  void* entry = windowModuleSymbol(messageBoxEntry, why);
  // Without the module the message is on standard error only, where it was written first.
  return entry != nullptr && reinterpret_cast<MessageBoxEntry>(entry)(title, text);
}

}  // namespace kestrum
