// The terminal the program was started from: clearing it, and a key press read from it.
#pragma once

#include <functional>

namespace kestrum {

// Whether both standard input and standard output are a terminal.
bool consoleIsTerminal();
// Whether standard output is a terminal.
bool outputIsTerminal();
// Whether neither standard input nor standard error is a terminal: started from the desktop (or
// by another program), nobody reads the messages where they are written.
bool noTerminalAtAll();

// Blanks the terminal and homes its cursor, only when standard output is one.
void clearTerminal();

// Waits, without echo, for one key typed on the terminal on standard input; returns early
// when `stopping` says so or the input ends.
void waitForTerminalKey(const std::function<bool()>& stopping);

}  // namespace kestrum
