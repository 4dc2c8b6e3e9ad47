// What --version prints, for kestrum and kestrum-pic alike.
#pragma once

#include <string>
#include <string_view>

namespace kestrum {

// "PROGRAM VERSION", then the copyright and the licence, in the form that help2man and
// packagers read.
std::string versionText(std::string_view program, std::string_view version);

}  // namespace kestrum
