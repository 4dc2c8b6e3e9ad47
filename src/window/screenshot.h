// PrintScreen: the screen saved as an indexed PNG beside where the program was started.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "runtime/screen.h"

namespace kestrum {

// kestrum-YYYYMMDD-HHMMSS.png (or another extension: F9's clips) in `directory`; when that is
// taken, -2, -3 and so on before the extension, the first that `taken` says is free.
std::filesystem::path screenshotPath(const std::filesystem::path& directory,
                                     const std::tm& localTime,
                                     const std::function<bool(const std::filesystem::path&)>& taken,
                                     const std::string& extension = ".png");

// Saves the screen in the dump format and returns where. Throws on a write failure.
std::filesystem::path saveScreenshot(const Screen& screen, const std::filesystem::path& directory);

}  // namespace kestrum
