// Whether the game waits: while its window or page has no focus or is hidden, time stands still.
#pragma once

namespace kestrum {

class FocusPause {
 public:
  explicit FocusPause(bool pauseWhenUnfocused) : enabled_(pauseWhenUnfocused) {}

  // What the window system said last: the focus came or went; it was hidden (minimised) or shown.
  void focusChanged(bool focused) { focused_ = focused; }
  void shownChanged(bool shown) { hidden_ = !shown; }
  // The game waits at its next key poll until this is false again.
  bool paused() const { return enabled_ && (!focused_ || hidden_); }
  // Minimised or hidden: nothing is drawn, whether the game waits or not.
  bool hidden() const { return hidden_; }

 private:
  bool enabled_;
  // Until the window system says otherwise, the window is taken to have the focus: a desktop
  // that never reports it must not hold the game for ever.
  bool focused_ = true;
  bool hidden_ = false;
};

}  // namespace kestrum
