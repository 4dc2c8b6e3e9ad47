// The data set's failures in plain words, with what to do about each.
#include "app/failure_help.h"

#include <algorithm>

#include "app/quoted.h"

namespace kestrum {
namespace {

constexpr std::size_t longestPlace = 120;

constexpr const char* dataOption =
    "start kestrum with --data DIR,\nDIR being a folder that holds all of da1.dat to da6.dat.";

std::string place(const std::string& name) {
  return name == "." ? "the folder kestrum was started in" : printable(name, longestPlace);
}

}  // namespace

std::string dataSetRemedy() {
  return std::string("Install the data set, or ") + dataOption;
}

std::string noDataSetHelp(const std::vector<std::string>& placesTried) {
  std::string text =
      "kestrum found no data set (the game's files da1.dat to da6.dat).\n"
      "It looked for da5.dat in:";
  const std::size_t named = std::min(placesTried.size(), mostPlacesNamed);
  for (std::size_t i = 0; i < named; ++i) text += "\n    " + place(placesTried[i]);
  if (placesTried.size() > named) {
    text += "\n    and " + std::to_string(placesTried.size() - named) + " more";
  }
  return text + "\n\n" + dataSetRemedy();
}

std::string placesInOneLine(const std::vector<std::string>& placesTried) {
  const std::size_t named = std::min(placesTried.size(), mostPlacesNamed);
  std::string text;
  for (std::size_t i = 0; i < named; ++i) {
    text += (i == 0 ? "" : ", ") + printable(placesTried[i], longestPlace);
  }
  if (placesTried.size() > named) {
    text += " and " + std::to_string(placesTried.size() - named) + " more";
  }
  return text;
}

std::string dataSetHelp(const std::string& directory, const std::vector<std::string>& missing) {
  const std::string where = place(directory);
  if (missing.empty()) {
    return "The game stopped on an error while playing the data set in\n    " + where +
           "\n\nIf one of its files is damaged, install the data set again, or\n" + dataOption;
  }
  std::string names;
  for (std::size_t i = 0; i < missing.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
  }
  return "The data set in\n    " + where + "\nlacks " + names +
         ".\n\nCopy the missing files there, install the data set again, or\n" + dataOption;
}

}  // namespace kestrum
