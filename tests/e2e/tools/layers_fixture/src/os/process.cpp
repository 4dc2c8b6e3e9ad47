/*
 * Wraps the system's getpid(), so that callers need no system header.
 */
#include "os/process.h"

#include <unistd.h>

int processNumber() {
  return static_cast<int>(::getpid());
}
