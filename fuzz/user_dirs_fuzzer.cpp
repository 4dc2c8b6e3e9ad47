// xdg-user-dirs' files of any bytes, read as the window reads them for its pictures folder:
// the folder is always a full path ending in kestrum, with no control byte to cut its name or
// reach a terminal; the pictures entry is one too, or none; the file is never left open.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "os/user_directories.h"
#include "os/user_dirs_file.h"

namespace {

using namespace kestrum;
using fuzzing::check;

bool plainName(std::string_view name) {
  for (const char byte : name) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code == 0x7f) return false;
  }
  return !name.empty() && name.front() == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& scratch = fuzzing::scratchDirectory();
  const std::string home = (scratch / "home").string();
  std::filesystem::create_directories(scratch / "config");
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  fuzzing::writeScratchFile("config/user-dirs.dirs", data, size);
  const fuzzing::Descriptors descriptors;
  const std::string pictures = picturesDirectory();
  check(descriptors.unchanged(), "the file was left open");
  check(plainName(pictures), "the pictures folder is not a plain full path");
  check(pictures.size() >= 8 && pictures.compare(pictures.size() - 8, 8, "/kestrum") == 0,
        "the pictures folder does not end in kestrum");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entry = picturesEntry(text, home);
  check(!entry || plainName(*entry), "an entry that is not a plain full path");
  if (text.find("XDG_PICTURES_DIR") == std::string_view::npos) {
    check(!entry && pictures == home + "/Pictures/kestrum", "an entry from no entry");
  }
  // Only $HOME makes an entry longer than the line it was written on.
  if (entry && text.find('$') == std::string_view::npos) {
    check(entry->size() <= size, "an entry longer than its file");
  }
  return 0;
}
