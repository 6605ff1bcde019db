#include "HostLookup.h"

#include "AddressLookup.h"

#include <condition_variable>
#include <system_error>
#include <thread>

struct HostLookup::Pending
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    LookupAnswer answer;
};

void HostLookup::Cancel()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (pending)
    {
        std::lock_guard<std::mutex> pendingLock(pending->mutex);
        pending->finished.notify_all();
    }
}

SendResult HostLookup::Find(const std::string& host, Clock::time_point deadline,
                            const std::atomic<bool>& cancelled, HostAddress& address)
{
    // A dotted address needs no resolver, and no thread.
    LookupAnswer answer = LookUpAddress(host, true);
    if (!answer.found)
    {
        auto lookup = std::make_shared<Pending>();
        {
            std::lock_guard<std::mutex> lock(mutex);
            pending = lookup;
        }
        try
        {
            std::thread([lookup, host] {
                LookupAnswer found = LookUpAddress(host, false);
                std::lock_guard<std::mutex> lock(lookup->mutex);
                lookup->answer = found;
                lookup->done = true;
                lookup->finished.notify_all();
            }).detach();
        }
        catch (const std::system_error& error)
        {
            // Out of threads: the process is in trouble, but a send is no reason to end it.
            std::lock_guard<std::mutex> lock(mutex);
            pending.reset();
            return {SendOutcome::LookupFailed, error.what()};
        }

        std::unique_lock<std::mutex> lock(lookup->mutex);
        lookup->finished.wait_until(lock, deadline, [&] { return lookup->done || cancelled; });
        const bool done = lookup->done;
        answer = lookup->answer;
        lock.unlock();
        {
            std::lock_guard<std::mutex> ownLock(mutex);
            pending.reset();
        }
        if (!done)
            return {cancelled ? SendOutcome::Cancelled : SendOutcome::TimedOut, {}};
    }
    if (!answer.found)
        return {SendOutcome::LookupFailed, answer.error};
    if (answer.address.IsAny())
        return {SendOutcome::NoServer, "the any-address 0.0.0.0 is no server"};
    address = answer.address;
    return {SendOutcome::Sent, {}};
}
