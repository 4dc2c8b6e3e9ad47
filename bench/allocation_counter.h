// Counts the heap allocations made through operator new, to show that a frame makes none.
#pragma once

#include <cstdint>

namespace kestrum::bench {

// Allocations made through any form of operator new since the program started, on any thread.
// Linked into a program, allocation_counter.cpp replaces the global operator new to count them.
std::uint64_t allocationCount();

}  // namespace kestrum::bench
