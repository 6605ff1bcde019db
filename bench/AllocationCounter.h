#pragma once

#include <cstddef>

// How many times any global operator new has run in this program so far.
// The benchmark binary replaces operator new to count; nothing else uses this.
std::size_t AllocationCount();
