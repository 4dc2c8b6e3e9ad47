// The pictures folder as xdg-user-dirs' file (user-dirs.dirs) names it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

// The XDG_PICTURES_DIR entry of the file's `text`, with $HOME and ${HOME} in it replaced by
// `home`, as xdg-user-dir expands them; the last usable entry counts. An entry that is not a
// full path then, names another variable, or holds a NUL or another control byte is passed
// over: nothing when none is left.
std::optional<std::string> picturesEntry(std::string_view text, const std::string& home);

}  // namespace kestrum
