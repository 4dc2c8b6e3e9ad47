// The window host from its module, so that a headless run maps no SDL.
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/quoted.h"
#include "os/loadable_module.h"
#include "os/native_path.h"
#include "os/program_directory.h"
#include "window/window_host.h"
#include "window_opening.h"

#ifndef KESTRUM_MODULE_FROM_BINARY
#define KESTRUM_MODULE_FROM_BINARY "../lib/kestrum"
#endif
#ifndef KESTRUM_MODULE_DIR
#define KESTRUM_MODULE_DIR "/usr/local/lib/kestrum"
#endif

namespace kestrum {
namespace {

// The module lies beside the executable in a build, else where the install put it, found from
// the executable or, when the system cannot say where that is, at the installed path. Never
// from the current directory: by now that is the data directory, where anyone who can put a
// file would have the game run their code.
void* windowModuleSymbol(const std::string& symbol, std::string& why) {
  const std::string name = "kestrum-window.so";
  std::vector<std::filesystem::path> places;
  if (const auto binary = programDirectory()) {
    places.push_back(nativePath(*binary) / name);
    places.push_back(nativePath(*binary) / KESTRUM_MODULE_FROM_BINARY / name);
  }
  places.push_back(nativePath(KESTRUM_MODULE_DIR) / name);
  // The reason is the first module's that is there and would not load (short of memory, say):
  // a later place where there is none would only say "No such file or directory".
  std::string tried;
  for (const auto& path : places) {
    std::error_code unknown;
    if (!std::filesystem::exists(path, unknown)) {
      tried += (tried.empty() ? "" : ", ") + kestrum::inQuotes(utf8Name(path), 200);
      continue;
    }
    if (void* entry = moduleSymbol(path, symbol, why)) return entry;
    return nullptr;
  }
  why = "there is no " + name + " (looked for " + tried + ")";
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
