// Naming and writing screenshots.
#include "window/screenshot.h"

#include "os/local_time.h"
#include "os/native_path.h"
#include "png/png_image.h"

namespace kestrum {

std::filesystem::path screenshotPath(
    const std::filesystem::path& directory, const std::tm& localTime,
    const std::function<bool(const std::filesystem::path&)>& taken) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
  const std::string base = std::string("kestrum-") + stamp;
  std::filesystem::path path = directory / (base + ".png");
  for (int counter = 2; taken(path); ++counter) {
    path = directory / (base + "-" + std::to_string(counter) + ".png");
  }
  return path;
}

std::filesystem::path saveScreenshot(const Screen& screen, const std::filesystem::path& directory) {
  const std::time_t now = std::time(nullptr);
  auto path = screenshotPath(directory, localTime(now), [](const std::filesystem::path& candidate) {
    std::error_code ignored;
    return std::filesystem::exists(candidate, ignored);
  });
  writeScreenPng(utf8Name(path), screen);
  return path;
}

}  // namespace kestrum
