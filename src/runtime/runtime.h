// The run-time services the game calls: screen, keyboard, random numbers, pauses, program end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/here.h"
#include "runtime/host.h"
#include "runtime/key.h"
#include "runtime/keyboard_queue.h"
#include "runtime/random_generator.h"
#include "runtime/run_time_error.h"
#include "runtime/screen.h"
#include "runtime/sprite.h"

namespace kestrum {

class Runtime {
 public:
  explicit Runtime(Host& host) : host_(host) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  KeyboardQueue& keyboard() { return keyboard_; }
  Host& host() { return host_; }

  // Graphics screen.
  void selectGraphicsMode(Here where = Here::current());
  void clearScreen();
  void plotPoint(float column, float row, Here where = Here::current());
  void plotPoint(float column, float row, std::int16_t colour, Here where = Here::current());
  void captureSprite(Sprite& sprite, std::int16_t column1, std::int16_t row1, std::int16_t column2,
                     std::int16_t row2, Here where = Here::current());
  void drawSprite(const Sprite& sprite, float column, float row, std::int16_t action,
                  Here where = Here::current());
  void setPaletteEntry(std::int16_t attribute, std::int32_t colour, Here where = Here::current());
  void selectMemorySegment(std::uint16_t segment) { screen_.memorySegment = segment; }
  void selectDefaultSegment() { screen_.memorySegment = programDataSegment; }
  void setCursorRow(std::int16_t row, Here where = Here::current());
  void printLine(std::string_view text);
  void writePort(std::uint16_t port, std::uint8_t value);

  // Keyboard, random numbers, pauses and the end.
  KeyText pollKey();
  // Polls until one takes a key, and returns it: the polls before it take nothing and change
  // nothing, so the host may let them pass asleep. They are counted all the same.
  KeyText pollUntilKey();
  float nextRandom() { return random_.nextRandom(); }
  void pause(std::uint32_t steps) { host_.pause(steps, screen_, keyboard_); }
  [[noreturn]] void endProgram();

  std::uint64_t pollsServed() const { return polls_; }

  // The run-time error that ended the program, once there was one.
  void failed(const RunTimeError& error) { failure_ = error; }
  const std::optional<RunTimeError>& failure() const { return failure_; }

 private:
  Host& host_;
  Screen screen_;
  KeyboardQueue keyboard_;
  RandomGenerator random_;
  std::uint64_t polls_ = 0;
  std::optional<RunTimeError> failure_;
};

}  // namespace kestrum
