// Where the game's data files are looked for.
#pragma once

#include <string>
#include <vector>

namespace kestrum {

struct DataSearch {
  std::string directory;           // where the game will run
  std::vector<std::string> tried;  // every place looked in, when none held the files
  bool found = true;
};

// The places the build knows of, besides those of the desktop.
struct DataPlaces {
  // Relative to the directory of the program's executable: the build tree's data set, and
  // the installed data directory as seen from the installed program, so that a build plays
  // where it was built and an install plays wherever it was moved or unpacked to.
  std::vector<std::string> besideProgram;
  std::string installed;  // the data directory compiled in, looked in last
};

// The current directory when it holds da5.dat, else $XDG_DATA_HOME/kestrum, each
// $XDG_DATA_DIRS entry's kestrum/, the places beside the program, and the installed
// directory: the first that holds da5.dat. When none does, the current directory, so that
// the run ends with the usual report.
DataSearch findDataDirectory(const DataPlaces& known);

// That order in words, for --help.
std::string dataSearchInWords();

}  // namespace kestrum
