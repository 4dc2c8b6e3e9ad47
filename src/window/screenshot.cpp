// Naming and writing screenshots.
#include "window/screenshot.h"

#include "os/local_time.h"
#include "os/native_path.h"
#include "png/png_image.h"

namespace kestrum {

std::filesystem::path screenshotPath(const std::filesystem::path& directory,
                                     const std::tm& localTime,
                                     const std::function<bool(const std::filesystem::path&)>& taken,
                                     const std::string& extension) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
  const std::string base = std::string("kestrum-") + stamp;
  std::filesystem::path path = directory / (base + extension);
  for (int counter = 2; taken(path); ++counter) {
    std::string name = base;
    name += "-";
    name += std::to_string(counter);
    name += extension;
    path = directory / name;
  }
  return path;
}

std::filesystem::path freeScreenshotPath(const std::filesystem::path& directory,
                                         const std::string& extension) {
  const std::time_t now = std::time(nullptr);
  return screenshotPath(
      directory, localTime(now),
      [](const std::filesystem::path& candidate) {
        std::error_code ignored;
        return std::filesystem::exists(candidate, ignored);
      },
      extension);
}

std::filesystem::path saveScreenshot(const Screen& screen, const std::filesystem::path& directory) {
  auto path = freeScreenshotPath(directory, ".png");
  writeScreenPng(utf8Name(path), screen);
  return path;
}

}  // namespace kestrum
