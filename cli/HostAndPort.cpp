/*
 * Brackets are chosen from the text alone, and front() runs only once a colon was found, so an
 * empty host is fine.
 */
#include "HostAndPort.h"

std::string HostAndPort(const std::string& host, std::uint32_t port)
{
    const bool bare = host.find(':') != std::string::npos && host.front() != '[';
    return (bare ? "[" + host + "]" : host) + ":" + std::to_string(port);
}
