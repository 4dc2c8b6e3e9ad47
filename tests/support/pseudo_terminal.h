// A pseudo-terminal for a child's standard input and output: the console as a user has it.
#pragma once

#include <chrono>
#include <string>

namespace kestrum::test_support {

class PseudoTerminal {
 public:
  // The terminal passes every byte through as written (no output processing).
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Typed on the terminal's keyboard.
  void type(const std::string& keys) const;
  // Everything written to the terminal so far, reading for up to `wait`.
  const std::string& read(std::chrono::milliseconds wait);
  // Whether the text has been written within `timeout`.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout);

  // The descriptor that a child takes as its terminal.
  int childSide() const { return child_; }

 private:
  int controller_ = -1;
  int child_ = -1;
  std::string text_;
};

}  // namespace kestrum::test_support
