// The data set's failures in plain words, with what to do about each.
#include "app/failure_help.h"

#include <algorithm>
#include <cstdio>

#include "app/quoted.h"

namespace kestrum {
namespace {

// Builds the messages as plain strings and keeps no state between calls. Messages about one file
// pass through inDataSet and then faultOf, so the long form and the one-line form name the same
// fault and remedy. Messages about the whole set are put together from a list of places or of
// missing files, and end in the remedy shared by the desktop or the one for the page.
constexpr std::size_t longestPlace = 120;

// Starts in lower case and holds a line break because it finishes a sentence that the caller has
// left at "or".
constexpr const char* dataOption =
    "start kestrum with --data DIR,\nDIR being a folder that holds all of da1.dat to da6.dat.";

// The page has no --data: it has a button, and it takes files dropped on it.
constexpr const char* pageChoice =
    "choose da1.dat to da6.dat with Data set\u2026\n(or drop them on the page).";

std::string place(const std::string& name) {
  return name == "." ? "the folder kestrum was started in" : printable(name, longestPlace);
}

bool inDataSet(const std::string& file) {
  for (const char* name : dataFileNames) {
    if (file == name) return true;
  }
  return false;
}

// What happened to the file, after its name, and what to do first.
struct FileFault {
  const char* what;
  const char* remedy;
};

// Both strings are fragments: `what` follows the file's name, and `remedy` ends in "or" so that
// the --data advice can follow. Each remedy must start with a capital ASCII letter, because
// dataFileLine lowers it by arithmetic.
FileFault faultOf(const std::string& file, ErrorCode code) {
  const bool palette = file == "da6.dat";
  switch (code) {
    case ErrorCode::fileNotFound:
      return {"is missing", "Copy it there, install the data set again, or"};
    case ErrorCode::badFileMode:
      return {palette ? "is damaged" : "is damaged: it ends before the picture its header promises",
              "Install the data set again, or"};
    case ErrorCode::pathFileAccessError:
    case ErrorCode::permissionDenied:
      return {palette ? "cannot be read or made (not a plain file, or not this user's to use)"
                      : "cannot be read (not a plain file, or not this user's to read)",
              "Make it a readable file, install the data set again, or"};
    case ErrorCode::pathNotFound:
      return {"cannot be reached: a folder on its way is gone", "Install the data set again, or"};
    default:
      return {"could not be read", "Install the data set again, or"};
  }
}

}  // namespace

std::string dataSetRemedy() {
  return std::string("Install the data set, or ") + dataOption;
}

namespace {

// "and 20 more", printed from one format: the compiler would otherwise build " more" from its
// bytes (" mor", "e"), which the package's spelling check reads as a misspelt word.
std::string moreOf(std::size_t count) {
  // The longest 64-bit count has 20 digits, which makes 30 bytes with the words and the final
  // zero, so 48 are enough.
  char text[48];
  std::snprintf(text, sizeof text, "and %zu more", count);
  return text;
}

}  // namespace

std::string noDataSetHelp(const std::vector<std::string>& placesTried) {
  std::string text =
      "kestrum found no data set (the game's files da1.dat to da6.dat).\n"
      "It looked for da5.dat in:";
  // With 32 places, 12 are named and the last line says "and 20 more"; with 12 or fewer that line
  // is left out.
  const std::size_t named = std::min(placesTried.size(), mostPlacesNamed);
  for (std::size_t i = 0; i < named; ++i) text += "\n    " + place(placesTried[i]);
  if (placesTried.size() > named) {
    text += "\n    " + moreOf(placesTried.size() - named);
  }
  return text + "\n\n" + dataSetRemedy();
}

std::string placesInOneLine(const std::vector<std::string>& placesTried) {
  const std::size_t named = std::min(placesTried.size(), mostPlacesNamed);
  std::string text;
  for (std::size_t i = 0; i < named; ++i) {
    // No comma goes before the closing "and 20 more", which brings only its own space. An empty
    // list gives an empty string.
    text += (i == 0 ? "" : ", ") + printable(placesTried[i], longestPlace);
  }
  if (placesTried.size() > named) {
    text += " " + moreOf(placesTried.size() - named);
  }
  return text;
}

std::string dataSetHelp(const std::string& directory, const std::vector<std::string>& missing,
                        DataSetChoice choice) {
  const bool page = choice == DataSetChoice::page;
  const std::string where = place(directory);
  // Nothing is missing, so the message can only suggest a damaged file as a possible cause.
  if (missing.empty()) {
    return "The game stopped on an error while playing the data set in\n    " + where +
           "\n\nIf one of its files is damaged, " +
           (page ? std::string("reload the page, or\n") + pageChoice
                 : std::string("install the data set again, or\n") + dataOption);
  }
  std::string names;
  for (std::size_t i = 0; i < missing.size(); ++i) {
    // The last name is joined with "and", the others with commas: three names give "da1.dat,
    // da2.dat and da5.dat", a single one stands alone.
    names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
  }
  return "The data set in\n    " + where + "\nlacks " + names + ".\n\n" +
         (page ? std::string("Reload the page, check its address, or\n") + pageChoice
               : std::string("Copy the missing files there, install the data set again, or\n") +
                     dataOption);
}

std::optional<std::string> dataFileHelp(const std::string& directory, const std::string& file,
                                        ErrorCode code) {
  // The name must match exactly, without a folder before it, or the caller gets no help text.
  if (directory.empty() || !inDataSet(file)) return std::nullopt;
  const FileFault fault = faultOf(file, code);
  return file + " of the data set in\n    " + place(directory) + "\n" + fault.what + ".\n\n" +
         fault.remedy + "\n" + dataOption;
}

std::optional<std::string> dataFileLine(const std::string& directory, const std::string& file,
                                        ErrorCode code) {
  if (directory.empty() || !inDataSet(file)) return std::nullopt;
  const FileFault fault = faultOf(file, code);
  std::string remedy = fault.remedy;
  // The remedy now follows a semicolon, so "Copy it there" becomes "copy it there": 'C' is 67, and
  // 67 - 65 + 97 is 99, 'c'.
  remedy[0] = static_cast<char>(remedy[0] - 'A' + 'a');
  // The option is spelled out here because dataOption would break the line.
  return file + " of the data set in " + kestrum::inQuotes(directory, longestPlace) + " " +
         fault.what + "; " + remedy + " start kestrum with --data DIR";
}

}  // namespace kestrum
