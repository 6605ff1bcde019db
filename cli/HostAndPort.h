#pragma once

#include <cstdint>
#include <string>

// "host:port" for messages. An IPv6 address goes in brackets, as in URLs, so
// that the port stands apart: "[::1]:9000". A host already in brackets, or
// one with no colon, is written as it is.
std::string HostAndPort(const std::string& host, std::uint32_t port);
