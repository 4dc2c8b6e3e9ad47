// dlopen, and /proc/self/exe for where the executable is.
#include "os/loadable_module.h"

#include <dlfcn.h>

#include <system_error>

namespace kestrum {

std::optional<std::filesystem::path> executableDirectory() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return executable.parent_path();
}

void* moduleSymbol(const std::filesystem::path& module, const std::string& name, std::string& why) {
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    why = ::dlerror();
    return nullptr;
  }
  void* symbol = ::dlsym(handle, name.c_str());
  if (symbol == nullptr) why = module.string() + " has no " + name;
  return symbol;
}

}  // namespace kestrum
