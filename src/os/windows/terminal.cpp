// The Windows console: a handle is the console when it has a console mode (a character device
// such as NUL is not), clearing through the screen buffer, keys from the console input.
#include "os/terminal.h"

#include <windows.h>

namespace kestrum {
namespace {

bool isConsole(DWORD standardHandle) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(standardHandle), &mode) != 0;
}

// Keys that type nothing on their own: pressing one is not the key that was asked for.
bool onlyModifies(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool consoleIsTerminal() {
  return isConsole(STD_INPUT_HANDLE) && outputIsTerminal();
}

bool outputIsTerminal() {
  return isConsole(STD_OUTPUT_HANDLE);
}

bool startedInTerminal() {
  return isConsole(STD_INPUT_HANDLE) || isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE);
}

bool noTerminalAtAll() {
  return !isConsole(STD_INPUT_HANDLE) && !isConsole(STD_ERROR_HANDLE);
}

void waitForTerminalKey(const std::function<bool()>& stopping) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(input, &mode)) {
    char byte = 0;  // not a console: a byte or the end of the input
    DWORD got = 0;
    ::ReadFile(input, &byte, 1, &got, nullptr);
    return;
  }
  ::FlushConsoleInputBuffer(input);  // keys typed before the question do not answer it
  while (!stopping()) {
    if (::WaitForSingleObject(input, 50) != WAIT_OBJECT_0) continue;  // look at `stopping`
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!::ReadConsoleInputW(input, &record, 1, &got) || got == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !onlyModifies(record.Event.KeyEvent.wVirtualKeyCode)) {
      return;  // read from the input record by record, so nothing is echoed
    }
  }
}

// The console's input is read record by record, which echoes nothing: no mode to change.
struct TerminalKeys::Raw {
  HANDLE input = nullptr;
};

TerminalKeys::TerminalKeys() {
  if (isConsole(STD_INPUT_HANDLE)) {
    raw_ = std::make_unique<Raw>();
    raw_->input = ::GetStdHandle(STD_INPUT_HANDLE);
  }
}

TerminalKeys::~TerminalKeys() = default;

void TerminalKeys::dropTyped() {
  if (raw_) ::FlushConsoleInputBuffer(raw_->input);
}

bool TerminalKeys::keyTyped() {
  if (!raw_) return false;
  while (::WaitForSingleObject(raw_->input, 0) == WAIT_OBJECT_0) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!::ReadConsoleInputW(raw_->input, &record, 1, &got) || got == 0) return true;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !onlyModifies(record.Event.KeyEvent.wVirtualKeyCode)) {
      return true;
    }
  }
  return false;
}

}  // namespace kestrum
