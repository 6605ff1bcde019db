#include "HostLookup.h"

#include "AddressLookup.h"

#include <condition_variable>
#include <system_error>
#include <thread>

namespace
{
using Family = HostAddress::Family;

// "[::1]" is "::1": brackets mark an IPv6 address, as in URLs.
std::string WithoutBrackets(const std::string& host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

// A written-out address, IPv4 as always or IPv6; nothing found for a name.
LookupAnswer ReadAddress(const std::string& host)
{
    LookupAnswer answer = LookUpAddress(host, Family::IPv4, true);
    if (!answer.found)
    {
        LookupAnswer ipv6 = LookUpAddress(WithoutBrackets(host), Family::IPv6, true);
        if (ipv6.found)
            return ipv6;
    }
    return answer;
}

// The resolver's answer for a name: IPv4 first, and IPv6 only where the name
// has no IPv4 address.
LookupAnswer ResolveName(const std::string& name, bool ipv4First)
{
    if (!ipv4First)
        return LookUpAddress(name, Family::IPv6, false);
    LookupAnswer answer = LookUpAddress(name, Family::IPv4, false);
    if (answer.found || !answer.noAddress)
        return answer;
    LookupAnswer ipv6 = LookUpAddress(name, Family::IPv6, false);
    return ipv6.found ? ipv6 : answer; // the IPv4 answer says why
}

HostLookup::Found FoundFrom(const LookupAnswer& answer, bool named)
{
    HostLookup::Found found;
    found.named = named;
    if (!answer.found)
        found.result = {SendOutcome::LookupFailed, answer.error};
    else if (answer.address.IsAny())
        found.result = {SendOutcome::NoServer, answer.address.family == Family::IPv6
                                                   ? "the any-address :: is no server"
                                                   : "the any-address 0.0.0.0 is no server"};
    else
        found.address = answer.address;
    return found;
}
} // namespace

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

HostLookup::Found HostLookup::Find(const std::string& host, Clock::time_point deadline,
                                   const std::atomic<bool>& cancelled)
{
    if (std::optional<Found> found = FindWrittenOut(host))
        return *found;
    return AskResolver(host, true, deadline, cancelled);
}

std::optional<HostLookup::Found> HostLookup::FindWrittenOut(const std::string& host)
{
    // A written-out address needs no resolver, and no thread.
    const LookupAnswer answer = ReadAddress(host);
    if (!answer.found)
        return std::nullopt;
    return FoundFrom(answer, false);
}

HostLookup::Found HostLookup::FindIPv6(const std::string& name, Clock::time_point deadline,
                                       const std::atomic<bool>& cancelled)
{
    return AskResolver(name, false, deadline, cancelled);
}

HostLookup::Found HostLookup::AskResolver(const std::string& host, bool ipv4First,
                                          Clock::time_point deadline,
                                          const std::atomic<bool>& cancelled)
{
    auto lookup = std::make_shared<Pending>();
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending = lookup;
    }
    try
    {
        std::thread([lookup, host, ipv4First] {
            LookupAnswer found = ResolveName(host, ipv4First);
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
        Found failed;
        failed.result = {SendOutcome::LookupFailed, error.what()};
        return failed;
    }

    std::unique_lock<std::mutex> lock(lookup->mutex);
    lookup->finished.wait_until(lock, deadline, [&] { return lookup->done || cancelled; });
    const bool done = lookup->done;
    const LookupAnswer answer = lookup->answer;
    lock.unlock();
    {
        std::lock_guard<std::mutex> ownLock(mutex);
        pending.reset();
    }
    if (!done)
    {
        Found unfinished;
        unfinished.result = {cancelled ? SendOutcome::Cancelled : SendOutcome::TimedOut, {}};
        return unfinished;
    }
    return FoundFrom(answer, true);
}
