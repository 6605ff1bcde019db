/*
 * Asks getaddrinfo for a host's addresses in one family and turns the reply into a LookupAnswer. A
 * failed call returns early with the error text and whether it means no address. Otherwise the
 * list is walked in order, repeats are dropped through Same, and the list is freed.
 */
#include "AddressLookup.h"

#include "ResolverError.h"
#include "SocketAddress.h"

#include <algorithm>
#include <cerrno>

namespace
{
bool Same(const HostAddress& a, const HostAddress& b)
{
    // The scope counts because one link-local address on two interfaces names two destinations.
    return a.family == b.family && a.bytes == b.bytes && a.scope == b.scope;
}
} // namespace

LookupAnswer LookUpAddresses(const std::string& host, HostAddress::Family family, bool numericOnly)
{
    StartSockets();
    addrinfo hints{};
    hints.ai_family = family == HostAddress::Family::IPv6 ? AF_INET6 : AF_INET;
    // Without a socket type getaddrinfo may list each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
    addrinfo* list = nullptr;
    LookupAnswer answer;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (status != 0)
    {
        answer.error = LookupErrorText(status, errno);
        answer.noAddress = MeansNoAddress(status);
        return answer;
    }
    for (const addrinfo* entry = list; entry; entry = entry->ai_next)
        if (entry->ai_family == hints.ai_family && entry->ai_addr)
        {
            const HostAddress address = FromSocketAddress(*entry->ai_addr);
            if (std::none_of(answer.addresses.begin(), answer.addresses.end(),
                             [&](const HostAddress& seen) { return Same(seen, address); }))
                answer.addresses.push_back(address);
        }
    freeaddrinfo(list);
    if (answer.addresses.empty())
        answer.error = "no address";
    return answer;
}
