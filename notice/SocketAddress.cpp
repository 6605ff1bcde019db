#include "SocketAddress.h"

#include <cstring>

socklen_t ToSocketAddress(const HostAddress& address, std::uint16_t port, sockaddr_storage& peer)
{
    peer = {};
    auto& ipv4 = reinterpret_cast<sockaddr_in&>(peer);
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(port);
    std::memcpy(&ipv4.sin_addr, address.ipv4.data(), address.ipv4.size());
    return sizeof ipv4;
}

HostAddress FromSocketAddress(const sockaddr& address)
{
    HostAddress result;
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
    std::memcpy(result.ipv4.data(), &ipv4.sin_addr, result.ipv4.size());
    return result;
}
