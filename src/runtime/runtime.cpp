// The run-time services that need more than the screen: the host, the queue, the poll count.
#include "runtime/runtime.h"

#include "runtime/graphics.h"
#include "runtime/run_time_error.h"
#include "runtime/text_output.h"

namespace kestrum {

// Carries out the game's calls on one shared screen, key queue and poll count, and tells the host
// where it has a part. Drawing calls pass the caller's place on, so an error names the game's line
// and not one here. Selecting graphics twice does nothing, and a failed open throws before the
// screen is reset.
void Runtime::selectGraphicsMode(Here where) {
  if (screen_.mode == DisplayMode::graphics) return;
  if (!host_.openGraphicsDisplay()) raise(ErrorCode::illegalFunctionCall, where);
  resetGraphicsMode(screen_);
}

void Runtime::clearScreen() {
  if (screen_.mode == DisplayMode::text) {
    host_.clearTextScreen();
    screen_.cursor = {};
  } else {
    host_.beforeScreenClear(screen_, keyboard_);
    clearGraphicsScreen(screen_);
  }
}

void Runtime::plotPoint(float column, float row, Here where) {
  // The qualifier is needed: the bare name would find only the members, which hide the free
  // functions.
  kestrum::plotPoint(screen_, column, row, where);
}

void Runtime::plotPoint(float column, float row, std::int16_t colour, Here where) {
  kestrum::plotPoint(screen_, column, row, colour, where);
}

void Runtime::captureSprite(Sprite& sprite, std::int16_t column1, std::int16_t row1,
                            std::int16_t column2, std::int16_t row2, Here where) {
  kestrum::captureSprite(screen_, sprite, column1, row1, column2, row2, where);
}

void Runtime::drawSprite(const Sprite& sprite, float column, float row, std::int16_t action,
                         Here where) {
  kestrum::drawSprite(screen_, sprite, column, row, action, where);
}

void Runtime::setPaletteEntry(std::int16_t attribute, std::int32_t colour, Here where) {
  kestrum::setPaletteEntry(screen_, attribute, colour, where);
  host_.paletteChanged(screen_, keyboard_);
}

void Runtime::setCursorRow(std::int16_t row, Here where) {
  kestrum::setCursorRow(screen_, row, where);
}

void Runtime::printLine(std::string_view text) {
  kestrum::printLine(screen_, text);
}

// Takes two writes: 2 to the index port, then 15 to the data port, sets registers[2] to 15. Data
// for an index of 5 or more is dropped, as are other ports.
void Runtime::writePort(std::uint16_t port, std::uint8_t value) {
  auto& sequencer = screen_.sequencer;
  if (port == Sequencer::indexPort) {
    sequencer.index = value;
  } else if (port == Sequencer::dataPort && sequencer.index < sequencer.registers.size()) {
    sequencer.registers[sequencer.index] = value;
  }
}

KeyText Runtime::pollKey() {
  ++polls_;
  host_.beforePoll(polls_, screen_, keyboard_);
  // Ctrl-Break is no key: it neither stops the game nor counts.
  std::optional<Key> key = keyboard_.take();
  while (key.has_value() && key->ctrlBreak) key = keyboard_.take();
  // A key without a character still gives two characters, code 0 first, so empty text means only
  // that no key was taken.
  KeyText text = key.has_value() ? key->text() : KeyText{};
  host_.afterPoll(polls_, text);
  return text;
}

KeyText Runtime::pollUntilKey() {
  for (;;) {
    // Asked only while nothing waits, since the next poll would take a waiting key. With 10 polls
    // made and 3 slept through, pollKey makes number 14.
    if (keyboard_.empty()) polls_ += host_.pollsWhileWaiting(polls_ + 1, screen_, keyboard_);
    KeyText text = pollKey();
    if (!text.empty()) return text;
  }
}

void Runtime::endProgram() {
  throw ProgramEnd{};
}

}  // namespace kestrum
