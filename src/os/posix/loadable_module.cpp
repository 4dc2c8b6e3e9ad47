// dlopen.
#include "os/loadable_module.h"

#include <dlfcn.h>

namespace kestrum {

// Loads the module and looks up one symbol. RTLD_NOW makes unresolved functions fail here, with
// the reason in `why`, not at a later call.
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
