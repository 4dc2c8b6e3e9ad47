// The program's own words on its data set, which the desktop's error box puts before the game's
// report: what went wrong, where it looked, what the player can do.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestrum {

// The data files of a whole data set.
inline constexpr const char* dataFileNames[] = {"da1.dat", "da2.dat", "da3.dat",
                                                "da4.dat", "da5.dat", "da6.dat"};

// What to do about a data set that is not there: install it, or name it with --data.
std::string dataSetRemedy();

// At most this many of the places looked in are named, then how many more there were: an
// XDG_DATA_DIRS of thousands of entries would otherwise make a message of hundreds of kB.
inline constexpr std::size_t mostPlacesNamed = 12;

// No place held the data set: the places looked in, one a line (mostPlacesNamed of them).
std::string noDataSetHelp(const std::vector<std::string>& placesTried);

// The same places on one line, for standard error: "a, b, c and 20 more".
std::string placesInOneLine(const std::vector<std::string>& placesTried);

// The data set in `directory`, which lacks the files `missing` (none: it is whole, and the
// failure had another cause, such as a damaged file).
std::string dataSetHelp(const std::string& directory, const std::vector<std::string>& missing);

}  // namespace kestrum
