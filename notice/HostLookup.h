#pragma once

#include "HostAddress.h"
#include "SendResult.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The addresses of a host, and the order in which they are tried: every rule
// about which addresses a host has is here. A written-out address is read at
// once; a name goes to the system's resolver on a thread of its own, since
// the resolver takes no deadline and cannot be interrupted: the IPv4 answer
// first, then the IPv6 one. The waiting side gives up when it likes or on
// Cancel(); the thread then finishes alone and only the state it shares
// outlives this object.
class HostLookup
{
public:
    using Clock = std::chrono::steady_clock;

    struct Found
    {
        // Found since the last call, to be tried in this order.
        std::vector<HostAddress> addresses;
        // More may come: the resolver has not answered for every family yet.
        bool more = false;
        // Why the host has nothing to try: an empty host, a name that does
        // not resolve, only the any-address (0.0.0.0 or ::, however
        // written). Set once every answer is in and none gave an address.
        std::optional<SendResult> failure;
    };

    // Begins finding `host`'s addresses, once. IPv4 first, as the tool always
    // has; IPv6 after them, and alone for an IPv6 address written out (::1
    // or [::1]).
    void Start(const std::string& host);

    // The addresses found since the last call. When there are none yet and
    // more may come, waits for them until `until` (or `cancelled` and
    // Cancel()).
    Found Next(Clock::time_point until, const std::atomic<bool>& cancelled);

    // Ends a wait under way on another thread, once `cancelled` is set.
    // Safe from any thread.
    void Cancel();

private:
    struct Pending;
    void Take(std::vector<HostAddress>& from, Found& into);

    std::mutex mutex;                 // guards `pending` against Cancel()
    std::shared_ptr<Pending> pending; // the resolver's answers, as they come
    std::vector<HostAddress> written; // a written-out address
    bool writtenTaken = false;
    bool ipv4Taken = false;
    bool ipv6Taken = false;
    std::size_t given = 0;  // addresses handed out so far
    std::string anyAddress; // why an any-address found is no server
    std::optional<SendResult> failure;
};
