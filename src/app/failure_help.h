// The program's own words on its data set, which the desktop's error box puts before the game's
// report: what went wrong, where it looked, what the player can do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runtime/run_time_error.h"

namespace kestrum {

// The data files of a whole data set.
inline constexpr const char* dataFileNames[] = {"da1.dat", "da2.dat", "da3.dat",
                                                "da4.dat", "da5.dat", "da6.dat"};

// How the player gives the game another data set: the desktop's --data option, or the page's
// own button (and dropping the files on the page).
enum class DataSetChoice { option, page };

// What to do about a data set that is not there: install it, or name it with --data.
std::string dataSetRemedy();

// At most this many of the places looked in are named, then how many more there were: an
// XDG_DATA_DIRS of thousands of entries would otherwise make a message of hundreds of kB.
inline constexpr std::size_t mostPlacesNamed = 12;

// No place held the data set: the places looked in, one a line (mostPlacesNamed of them).
std::string noDataSetHelp(const std::vector<std::string>& placesTried);

// The same places on one line, for standard error: "a, b, c and 20 more".
std::string placesInOneLine(const std::vector<std::string>& placesTried);

// The data set in `directory` (on the page, the files' address), which lacks the files `missing`
// (none: it is whole, and the failure had another cause, such as a damaged file).
std::string dataSetHelp(const std::string& directory, const std::vector<std::string>& missing,
                        DataSetChoice choice = DataSetChoice::option);

// The game ended with `code` on `file` of the data set in `directory`: which file, what is
// wrong with it, what to do. Nothing when `file` is not one of the data set's files, or when no
// data set was found (`directory` empty).
std::optional<std::string> dataFileHelp(const std::string& directory, const std::string& file,
                                        ErrorCode code);
// The same in one line, for a terminal, after the game's report.
std::optional<std::string> dataFileLine(const std::string& directory, const std::string& file,
                                        ErrorCode code);

}  // namespace kestrum
