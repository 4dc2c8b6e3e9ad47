// Code loaded at run time: the window host, which a headless run never needs.
#pragma once

#include <filesystem>
#include <string>

namespace kestrum {

// A loaded module's symbol by name: the module stays loaded until the program ends, as code
// from it may run up to the last moment. Nothing when it cannot be loaded or has no such
// symbol; `why` then says what the system said.
void* moduleSymbol(const std::filesystem::path& module, const std::string& name, std::string& why);

}  // namespace kestrum
