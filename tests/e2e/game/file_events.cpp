// The watch on a directory, read without blocking.
#include "e2e/game/file_events.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

namespace kestrum::test_support {

// Events queue in the kernel from construction on, so a caller makes the object before the
// activity it wants to see and calls take afterwards, which drains the queue without waiting for
// more.
FileEvents::FileEvents(const std::filesystem::path& directory)
    : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (watch_ < 0 || ::inotify_add_watch(watch_, directory.c_str(), IN_OPEN | IN_CLOSE) < 0) {
    throw std::runtime_error("cannot watch " + directory.string());
  }
}

FileEvents::~FileEvents() {
  ::close(watch_);
}

std::vector<FileEvents::Event> FileEvents::take() {
  std::vector<Event> events;
  alignas(inotify_event) char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(watch_, buffer, sizeof buffer);
    if (got <= 0) return events;
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // An event on the watched directory itself has no name (len 0) and is dropped.
      if (event->len > 0) events.push_back({event->name, (event->mask & IN_OPEN) != 0});
      // len includes the padding after the name, so this lands on the next header.
      at += sizeof(inotify_event) + event->len;
    }
  }
}

}  // namespace kestrum::test_support
