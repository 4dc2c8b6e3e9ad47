// Naming and writing screenshots.
#include "window/screenshot.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "app/quoted.h"
#include "host/screen_layout.h"
#include "os/local_time.h"
#include "os/native_path.h"
#include "os/output_file.h"
#include "os/user_directories.h"
#include "os/whole_file.h"
#include "png/png_image.h"

namespace kestrum {
namespace {

// So many games saving in the same second are not to be expected: something else is wrong.
constexpr std::size_t mostNamesTried = 1000;

// The same folder by two names: a HOME given with a link or a trailing slash still counts.
bool samePlace(const std::filesystem::path& one, const std::filesystem::path& other) {
  if (one.empty() || other.empty()) return false;
  std::error_code error;
  if (std::filesystem::equivalent(one, other, error)) return true;
  return one.lexically_normal() == other.lexically_normal();
}

}  // namespace

bool isPicturesFolder(const std::filesystem::path& directory) {
  const std::string pictures = picturesDirectory();
  return !pictures.empty() && directory == nativePath(pictures);
}

ScreenshotShape shapeAsShown(int shownWidth, bool fourByThree) {
  return {std::clamp(shownWidth / screenWidth, 1, largestScreenshotScale), fourByThree};
}

IndexedImage screenshotImage(const Screen& screen, ScreenshotShape shape) {
  IndexedImage image = screenImage(screen);
  if (shape.scale == 1 && !shape.fourByThree) return image;
  const WindowSize size = windowSizeAtScale(shape.scale, shape.fourByThree);
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size.width) * size.height);
  for (int row = 0; row < size.height; ++row) {
    const int screenRow = (2 * row + 1) * screenHeight / (2 * size.height);
    const auto* from = image.pixels.data() + std::ptrdiff_t{screenRow} * screenWidth;
    for (int column = 0; column < screenWidth; ++column) {
      pixels.insert(pixels.end(), shape.scale, from[column]);
    }
  }
  image.width = size.width;
  image.height = size.height;
  image.pixels = std::move(pixels);
  return image;
}

std::filesystem::path screenshotDirectory(const std::filesystem::path& startDirectory,
                                          bool fromTerminal, const std::filesystem::path& home,
                                          const std::filesystem::path& pictures) {
  // A desktop starts its programs in the home folder or in "/": a screenshot there would be
  // lost among the user's files, or refused.
  if (fromTerminal || pictures.empty() || startDirectory.empty()) return startDirectory;
  const bool root = startDirectory.lexically_normal() == startDirectory.root_path();
  return root || samePlace(startDirectory, home) ? pictures : startDirectory;
}

std::filesystem::path screenshotPath(const std::filesystem::path& directory,
                                     const std::tm& localTime,
                                     const std::function<bool(const std::filesystem::path&)>& taken,
                                     const std::string& extension) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
  const std::string base = std::string("kestrum-") + stamp;
  std::filesystem::path path = directory / (base + extension);
  for (std::size_t counter = 2; taken(path); ++counter) {
    // A folder whose every name seems taken (one the system reads otherwise than it is
    // named) would keep this loop going for ever.
    if (counter > mostNamesTried) {
      std::string message = "the names ";
      message.append(base).append(extension).append(" to ").append(base).append("-");
      message.append(std::to_string(mostNamesTried)).append(extension).append(" in ");
      message.append(kestrum::inQuotes(utf8Name(directory), 200)).append(" are all taken");
      throw FileError(message);
    }
    std::string name = base;
    name += "-";
    name += std::to_string(counter);
    name += extension;
    path = directory / name;
  }
  return path;
}

std::filesystem::path saveScreenshot(const Screen& screen, const std::filesystem::path& directory,
                                     ScreenshotShape shape) {
  const std::tm now = localTime(std::time(nullptr));
  const auto bytes = encodeIndexedPng(screenshotImage(screen, shape));
  OutputRules rules;
  rules.newOnly = true;
  rules.ownFolder = isPicturesFolder(directory);
  if (!rules.ownFolder) {
    std::error_code notMade;
    std::filesystem::create_directories(directory, notMade);  // a failure is the write's to say
  }
  // A name is taken when anything has it, a dangling link too; and as another game in the
  // same directory may take it meanwhile, the file is only ever put where nothing is.
  std::set<std::filesystem::path> tried;
  auto taken = [&](const std::filesystem::path& candidate) {
    std::error_code ignored;
    return tried.count(candidate) != 0 || std::filesystem::exists(candidate, ignored) ||
           std::filesystem::is_symlink(candidate, ignored);
  };
  for (;;) {
    auto path = screenshotPath(directory, now, taken);
    try {
      writeOutputFile(utf8Name(path), bytes, rules);
      return path;
    } catch (const NameTakenError&) {
      tried.insert(path);
      if (tried.size() >= mostNamesTried) throw;
    } catch (const FileError& error) {
      throw FileError(kestrum::inQuotes(utf8Name(path)) + ": " + error.what());
    }
  }
}

}  // namespace kestrum
