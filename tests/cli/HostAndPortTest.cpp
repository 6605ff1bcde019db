/*
 * Checks that host and port are joined by a colon, and that a host containing colons gets brackets
 * unless it already has them.
 */
#include "HostAndPort.h"

#include <gtest/gtest.h>

namespace
{
TEST(HostAndPort, PutsAnIPv6AddressInBracketsOnce)
{
    const struct
    {
        const char* host;
        const char* written;
    } cases[] = {
        {"10.0.0.5", "10.0.0.5:9000"},
        {"notice.example", "notice.example:9000"},
        {"", ":9000"},
        {"::1", "[::1]:9000"},
        {"[::1]", "[::1]:9000"},
        {"fe80::1%eth0", "[fe80::1%eth0]:9000"},
        {"::", "[::]:9000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostAndPort(c.host, 9000), c.written) << c.host;
}
} // namespace
