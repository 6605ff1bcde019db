#pragma once

#include "HostAddress.h"
#include "SendResult.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The address of a host, found within a deadline. A written-out address is
// read at once; a name goes to the system's resolver on a thread of its own,
// since the resolver takes no deadline and cannot be interrupted. The waiting
// side gives up at its deadline or on Cancel(); the thread then finishes
// alone and only the state it shares outlives this object.
class HostLookup
{
public:
    using Clock = std::chrono::steady_clock;

    struct Found
    {
        // Sent with `address` set, or why there is none: LookupFailed,
        // NoServer (the any-address), TimedOut, or Cancelled.
        SendResult result;
        HostAddress address;
        bool named = false; // from the resolver, not written out
    };

    // IPv4 first, as the tool always has. IPv6 only for an IPv6 address
    // written out (with or without brackets) or a name with no IPv4 address.
    Found Find(const std::string& host, Clock::time_point deadline,
               const std::atomic<bool>& cancelled);
    // A written-out address, read at once; nothing for a name, which would
    // need the resolver.
    std::optional<Found> FindWrittenOut(const std::string& host);
    // A name's IPv6 address alone.
    Found FindIPv6(const std::string& name, Clock::time_point deadline,
                   const std::atomic<bool>& cancelled);

    // Ends a Find() under way on another thread, once `cancelled` is set.
    // Safe from any thread.
    void Cancel();

private:
    struct Pending;
    Found AskResolver(const std::string& host, bool ipv4First, Clock::time_point deadline,
                      const std::atomic<bool>& cancelled);

    std::mutex mutex;
    std::shared_ptr<Pending> pending; // the lookup under way, for Cancel()
};
