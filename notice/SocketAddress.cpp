#include "SocketAddress.h"

#include <algorithm>
#include <cstring>

namespace
{
// ::ffff:a.b.c.d, an IPv4 address in IPv6 form.
bool IsIPv4Mapped(const std::array<std::uint8_t, 16>& bytes)
{
    constexpr std::uint8_t prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::equal(std::begin(prefix), std::end(prefix), bytes.begin());
}
} // namespace

socklen_t ToSocketAddress(const HostAddress& address, std::uint16_t port, sockaddr_storage& peer)
{
    // Clears the fields not set below, such as sin6_flowinfo.
    peer = {};
    if (address.family == HostAddress::Family::IPv6)
    {
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(peer);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(port);
        std::memcpy(&ipv6.sin6_addr, address.bytes.data(), sizeof ipv6.sin6_addr);
        ipv6.sin6_scope_id = address.scope;
        return sizeof ipv6;
    }
    auto& ipv4 = reinterpret_cast<sockaddr_in&>(peer);
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(port);
    std::memcpy(&ipv4.sin_addr, address.bytes.data(), sizeof ipv4.sin_addr);
    return sizeof ipv4;
}

HostAddress FromSocketAddress(const sockaddr& address)
{
    HostAddress result;
    // Every family but AF_INET6 is read as IPv4, so callers must pass one of these two.
    if (address.sa_family != AF_INET6)
    {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
        std::memcpy(result.bytes.data(), &ipv4.sin_addr, sizeof ipv4.sin_addr);
        return result;
    }
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
    std::memcpy(result.bytes.data(), &ipv6.sin6_addr, sizeof ipv6.sin6_addr);
    if (IsIPv4Mapped(result.bytes))
    {
        // Reached over IPv4, as the address it stands for: Windows' IPv6
        // sockets take no IPv4, and ::ffff:0.0.0.0 is the any-address.
        std::copy(result.bytes.begin() + 12, result.bytes.end(), result.bytes.begin());
        std::fill(result.bytes.begin() + 4, result.bytes.end(), std::uint8_t{0});
        return result;
    }
    result.family = HostAddress::Family::IPv6;
    result.scope = ipv6.sin6_scope_id;
    return result;
}

std::string AddressText(const HostAddress& address)
{
    char text[64] = {};
    const bool ipv6 = address.family == HostAddress::Family::IPv6;
    if (!inet_ntop(ipv6 ? AF_INET6 : AF_INET, address.bytes.data(), text, sizeof text))
        return "?";
    return text;
}
