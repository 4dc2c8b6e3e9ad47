// Naming and writing screenshots.
#include "window/screenshot.h"

#include <set>

#include "app/quoted.h"
#include "os/local_time.h"
#include "os/native_path.h"
#include "os/output_file.h"
#include "os/whole_file.h"
#include "png/png_image.h"

namespace kestrum {
namespace {

// So many games saving in the same second are not to be expected: something else is wrong.
constexpr std::size_t mostNamesTried = 1000;

}  // namespace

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

std::filesystem::path saveScreenshot(const Screen& screen, const std::filesystem::path& directory) {
  const std::tm now = localTime(std::time(nullptr));
  const auto bytes = encodeIndexedPng(screenImage(screen));
  // A name is taken when anything has it, a dangling link too; and as another game in the
  // same directory may take it meanwhile, the file is only ever put where nothing is.
  std::set<std::filesystem::path> tried;
  auto taken = [&](const std::filesystem::path& candidate) {
    std::error_code ignored;
    return tried.count(candidate) != 0 || std::filesystem::exists(candidate, ignored) ||
           std::filesystem::is_symlink(candidate, ignored);
  };
  OutputRules rules;
  rules.newOnly = true;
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
