/*
 * Asks getaddrinfo for one host in one family and reduces its list to a single LookupAnswer,
 * copied out before the list is freed.
 */
#include "AddressLookup.h"

#include "ResolverError.h"
#include "SocketAddress.h"

#include <cerrno>

LookupAnswer LookUpAddress(const std::string& host, HostAddress::Family family, bool numericOnly)
{
    StartSockets();
    addrinfo hints{};
    hints.ai_family = family == HostAddress::Family::IPv6 ? AF_INET6 : AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
    addrinfo* list = nullptr;
    LookupAnswer answer;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (status != 0)
    {
        // errno goes along because a status of EAI_SYSTEM leaves the actual reason there.
        answer.error = LookupErrorText(status, errno);
        answer.noAddress = MeansNoAddress(status);
        return answer;
    }
    answer.found = list != nullptr;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next)
        if (entry->ai_family == hints.ai_family && entry->ai_addr)
        {
            answer.address = FromSocketAddress(*entry->ai_addr);
            break;
        }
    freeaddrinfo(list);
    if (!answer.found)
        answer.error = "no address";
    return answer;
}
