#pragma once

#include <array>
#include <cstdint>

// One address of a host, as the system's lookup gave it, in network byte
// order. Kept free of the system's headers so that the shared code can hold it.
struct HostAddress
{
    std::array<std::uint8_t, 4> ipv4{};

    // 0.0.0.0, which the system takes as this machine itself.
    bool IsAny() const { return ipv4 == std::array<std::uint8_t, 4>{}; }
};
