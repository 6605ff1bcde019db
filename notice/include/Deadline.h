#pragma once

#include <algorithm>
#include <chrono>

// The whole milliseconds left until `deadline`, rounded up, for the system's
// waits: 0 once it has passed.
inline int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}
