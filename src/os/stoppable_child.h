// Work that must not outlive a stop request: a message box that waits for the player.
#pragma once

#include <functional>

namespace kestrum {

// Runs `work` in a child process of its own and waits for it to end. A stop request
// (os/stop_signals.h) meanwhile ends that child and everything it started, and this returns at
// once, so that the program can end as asked. Where there are no child processes to make, or
// making one fails, `work` runs here.
void runAsStoppableChild(const std::function<void()>& work);

}  // namespace kestrum
