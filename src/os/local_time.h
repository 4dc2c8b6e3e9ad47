// The local time of day, for names that carry a date.
#pragma once

#include <ctime>

namespace kestrum {

std::tm localTime(std::time_t when);

}  // namespace kestrum
