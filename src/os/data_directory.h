// Where the game's data files are looked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrum {

struct DataSearch {
  std::string directory;           // where the game will run
  std::vector<std::string> tried;  // every place looked in, when none held the files
  bool found = true;
};

// The current directory when it holds da5.dat, else $XDG_DATA_HOME/kestrum, each
// $XDG_DATA_DIRS entry's kestrum/, and `installedDirectory`: the first that holds da5.dat.
// When none does, the current directory, so that the run ends with the usual report.
DataSearch findDataDirectory(const std::string& installedDirectory);

}  // namespace kestrum
