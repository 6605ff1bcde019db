#pragma once

#include "HostAddress.h"
#include "SendResult.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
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

    // Sent with `address` set, or why there is none: LookupFailed, NoServer
    // (the any-address), TimedOut, or Cancelled once `cancelled` is set and
    // Cancel() called.
    SendResult Find(const std::string& host, Clock::time_point deadline,
                    const std::atomic<bool>& cancelled, HostAddress& address);

    // Ends a Find() under way on another thread. Safe from any thread.
    void Cancel();

private:
    struct Pending;
    std::mutex mutex;
    std::shared_ptr<Pending> pending; // the lookup under way, for Cancel()
};
