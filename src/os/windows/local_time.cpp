// localtime_s: Windows' thread-safe form, with its arguments the other way round.
#include "os/local_time.h"

#include <time.h>

namespace kestrum {

std::tm localTime(std::time_t when) {
  std::tm local{};
  ::localtime_s(&local, &when);
  return local;
}

}  // namespace kestrum
