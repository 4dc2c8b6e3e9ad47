// The pages made from the option tables at build time: the manual pages' option sections and
// the bash completions of kestrum and kestrum-pic.
#pragma once

#include <string>
#include <vector>

namespace kestrum {

// "kestrum" or "kestrum-pic"; anything else is refused with std::invalid_argument.
std::string completionScript(const std::string& program);

// The roff text that takes the place of the marker lines in the program's manual page:
// "[options]", and for kestrum also "[settings]" (the config file's keys).
std::string manualPage(const std::string& program, const std::string& page);

// Every option's name, one a line, that the pages above must all have.
std::vector<std::string> optionNames(const std::string& program);

}  // namespace kestrum
