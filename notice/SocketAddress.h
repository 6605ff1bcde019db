#pragma once

// Between HostAddress and the system's own address structures. The system's
// headers come from SocketHeaders.h, of which each platform has its own
// (CMake puts the right folder on the include path).

#include "HostAddress.h"
#include "SocketHeaders.h"

#include <cstdint>
#include <string>

// The system's address of `address` at `port`; returns its length.
socklen_t ToSocketAddress(const HostAddress& address, std::uint16_t port, sockaddr_storage& peer);
// An address as the system gave it; ::ffff:a.b.c.d becomes the IPv4 a.b.c.d.
HostAddress FromSocketAddress(const sockaddr& address);

// The address written out: "127.0.0.1", "::1".
std::string AddressText(const HostAddress& address);

// Readies the system's sockets, once per process (Winsock wants it).
void StartSockets();
