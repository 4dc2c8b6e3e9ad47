// The two ways a program ends: the normal end and the run-time error report.
#pragma once

#include <functional>
#include <string>

#include "runtime/run_time_error.h"
#include "runtime/runtime.h"

namespace kestrum {

// The report line exactly as written to standard output, both line ends included.
std::string reportLine(const RunTimeError& error);

// Writes the report and, on the console, waits for a key as the old run-time did.
void reportRunTimeError(Runtime& runtime, const RunTimeError& error);

// Runs the program's body to its end and gives the display back. Files that the body opened
// are owned inside it and closed as it unwinds, before anything waits for a key. Always 0.
int runProgram(Runtime& runtime, const std::function<void()>& body);

}  // namespace kestrum
