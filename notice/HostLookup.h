#pragma once

#include "HostAddress.h"
#include "SendLimits.h"
#include "SendResult.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The addresses of a host, and the order in which they are tried: every rule
// about which address a host reaches is here. A written-out address is read
// at once; a name goes to the system's resolver on a thread of its own, since
// the resolver takes no deadline and cannot be interrupted. The waiting side
// gives up at its deadline or on Cancel(); the thread then finishes alone and
// only the state it shares outlives this object.
class HostLookup
{
public:
    using Clock = std::chrono::steady_clock;
    // Connects to one address. Nothing when it was told not to wait and the
    // connection is still being made; always a result otherwise.
    using TryAddress = std::function<std::optional<SendResult>(const HostAddress&)>;

    // Finds the host's address and hands it to `connect`, IPv4 first, as the
    // tool always has. IPv6 is for an IPv6 address written out (::1 or
    // [::1]), a name with no IPv4 address, and a name whose IPv4 address
    // refuses. An empty host, a name that does not resolve and the
    // any-address (0.0.0.0 or ::, however written) reach nothing.
    //
    // With Waiting::No a name is not looked up: nothing is returned, and
    // nothing is tried.
    std::optional<SendResult> TryInTurn(const std::string& host, Waiting waiting,
                                        Clock::time_point deadline,
                                        const std::atomic<bool>& cancelled,
                                        const TryAddress& connect);

    // Ends a lookup under way on another thread, once `cancelled` is set.
    // Safe from any thread.
    void Cancel();

private:
    struct Pending;
    struct Found;
    Found AskResolver(const std::string& name, bool ipv4First, Clock::time_point deadline,
                      const std::atomic<bool>& cancelled);

    std::mutex mutex;
    std::shared_ptr<Pending> pending; // the lookup under way, for Cancel()
};
