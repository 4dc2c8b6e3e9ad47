// The version, copyright and licence lines.
#include "app/version_text.h"

namespace kestrum {

// Builds the whole text in one string that starts as a copy of `program`; an empty `version` would
// leave a trailing space on the first line.
std::string versionText(std::string_view program, std::string_view version) {
  std::string text(program);
  text += " ";
  text += version;
  // The leading newline ends the version line, and the text closes with its own newline.
  text +=
      "\nCopyright (C) 2026 the kestrum developers\n"
      "License MIT: <https://opensource.org/license/mit>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

}  // namespace kestrum
