#pragma once

#include <netinet/in.h>

#include <optional>
#include <string>

namespace vokra::demo
{
// This is a demo: it must never be reachable from another machine.

// The address of `host` ("localhost" or a dotted address in 127.0.0.0/8);
// nothing, with `error` saying why, for anything else.
std::optional<in_addr> LoopbackAddress(const std::string& host, std::string& error);

// A non-blocking listening socket on `host`:`port` (0: the system picks);
// `bound` gets the address it took. -1 after saying why on standard error.
int OpenListener(const in_addr& host, unsigned port, sockaddr_in& bound);

// "127.0.0.1:9000"
std::string FormatEndpoint(const sockaddr_in& address);

// Writes the port number to `path`, replacing it at once, for a script that
// waits for it; false after saying why on standard error.
bool WritePortFile(const std::string& path, unsigned port);
} // namespace vokra::demo
