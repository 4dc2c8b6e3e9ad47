// localtime_r: the thread-safe form.
#include "os/local_time.h"

#include <time.h>

namespace kestrum {

std::tm localTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

}  // namespace kestrum
