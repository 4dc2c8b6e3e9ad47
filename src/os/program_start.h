// What a program does before anything else: standard streams that pass its output through
// exactly as written, writes that fail as writes, and its arguments in UTF-8.
#pragma once

#include <string>
#include <vector>

namespace kestrum {

// The arguments, the program's name first. A write into a pipe whose reader has gone, or past
// the file size limit, fails from here on with its reason (EPIPE, EFBIG) instead of ending the
// program by a signal with no message and a temporary file left behind.
std::vector<std::string> startProgram(int argc, char** argv);

// Tells the user about a failure that ends the program: on standard error, or in a message box
// when the program was started without anywhere to write to (from the desktop, say).
void showFailure(const std::string& message);

// Whether standard output leads nowhere, so that what is written there is lost.
bool outputGoesNowhere();

}  // namespace kestrum
