#pragma once

#include <array>
#include <cstdint>

// One address of a host, as the system's lookup gave it. Kept free of the
// system's headers so that the shared code can hold it.
struct HostAddress
{
    enum class Family
    {
        IPv4,
        IPv6
    };
    Family family = Family::IPv4;
    // Network byte order: the first 4 bytes for IPv4, all 16 for IPv6.
    std::array<std::uint8_t, 16> bytes{};
    // The interface of an IPv6 link-local address (fe80::1%eth0).
    std::uint32_t scope = 0;

    // 0.0.0.0 or ::, which the system takes as this machine itself.
    bool IsAny() const { return bytes == std::array<std::uint8_t, 16>{}; }
};
