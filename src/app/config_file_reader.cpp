// Reading the config file's bytes, bounded and without blocking.
#include "app/config_file_reader.h"

#include <filesystem>
#include <system_error>

#include "os/native_path.h"
#include "os/whole_file.h"

namespace kestrum {

ConfigFileRead readConfigFile(const std::string& path) {
  ConfigFileRead read;
  std::error_code error;
  const auto status = std::filesystem::status(nativePath(path), error);
  if (status.type() == std::filesystem::file_type::not_found) return read;
  read.found = true;
  if (error) {
    // A folder that cannot be entered or a loop of links: the file may well be there.
    read.problem = error.message();
    return read;
  }
  try {
    // One byte more than is used tells an over-long file from one of exactly the limit.
    const auto bytes = readRegularFileStart(path, largestConfigFile + 1);
    if (bytes.size() > largestConfigFile) {
      read.problem = "it holds more than 1 MiB, which is not a config file";
      return read;
    }
    read.text.assign(bytes.begin(), bytes.end());
  } catch (const FileError& failure) {
    read.problem = failure.what();
  }
  return read;
}

}  // namespace kestrum
