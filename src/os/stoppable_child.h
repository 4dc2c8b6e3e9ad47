// Work that must not outlive a stop request: a message box that waits for the player.
#pragma once

#include <functional>

namespace kestrum {

// Runs `work` in a child process of its own and waits for it to end. A stop request
// (os/stop_signals.h) meanwhile ends that child and everything it started, and this returns at
// once, so that the program can end as asked. `whileWaiting`, when given, is called every few
// milliseconds of the wait (to keep a window drawn and see it closed); when it returns false the
// child is ended as by a stop request. Where there are no child processes to make, or making one
// fails, `work` runs here and `whileWaiting` is not called.
void runAsStoppableChild(const std::function<void()>& work,
                         const std::function<bool()>& whileWaiting = {});

}  // namespace kestrum
