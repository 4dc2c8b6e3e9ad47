// The terminal the program was started from, and key presses read from it.
#pragma once

#include <functional>
#include <memory>

namespace kestrum {

// Whether both standard input and standard output are a terminal.
bool consoleIsTerminal();
// Whether standard output is a terminal.
bool outputIsTerminal();
// Whether neither standard input nor standard error is a terminal: started from the desktop (or
// by another program), nobody reads the messages where they are written.
bool noTerminalAtAll();

// Whether any of the three standard streams is a terminal: false for a program started from
// the desktop, whose streams go to a log or nowhere.
bool startedInTerminal();

// Waits, without echo, for one key typed on the terminal on standard input; returns early
// when `stopping` says so or the input ends.
void waitForTerminalKey(const std::function<bool()>& stopping);

// The terminal's keys without echo for as long as the object lives, for a wait that also
// watches something else (the window): keys are looked for, never waited on. Nothing is done
// when standard input is not a terminal.
class TerminalKeys {
 public:
  TerminalKeys();
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // Keys typed so far are dropped: they do not answer a question asked after them.
  void dropTyped();
  // Whether a key was typed (taken whole, so that none of its bytes is left for the shell) or
  // the input ended; never waits.
  bool keyTyped();

 private:
  struct Raw;
  std::unique_ptr<Raw> raw_;
};

}  // namespace kestrum
