#include "HostLookup.h"

#include "AddressLookup.h"

#include <condition_variable>
#include <system_error>
#include <thread>
#include <utility>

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
} // namespace

struct HostLookup::Found
{
    // Sent with `address` set, or why there is none: LookupFailed, NoServer
    // (the any-address), TimedOut, or Cancelled.
    SendResult result;
    HostAddress address;

    explicit Found(const LookupAnswer& answer)
    {
        if (!answer.found)
            result = {SendOutcome::LookupFailed, answer.error};
        else if (answer.address.IsAny())
            result = {SendOutcome::NoServer, answer.address.family == Family::IPv6
                                                 ? "the any-address :: is no server"
                                                 : "the any-address 0.0.0.0 is no server"};
        else
            address = answer.address;
    }
    explicit Found(SendResult why) : result(std::move(why)) {}
};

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

std::optional<SendResult> HostLookup::TryInTurn(const std::string& host, Waiting waiting,
                                                Clock::time_point deadline,
                                                const std::atomic<bool>& cancelled,
                                                const TryAddress& connect)
{
    if (host.empty())
        return SendResult{SendOutcome::NoServer, "no host given"};
    if (cancelled)
        return SendResult{SendOutcome::Cancelled, {}};

    // A written-out address needs no resolver, and no thread.
    if (const LookupAnswer written = ReadAddress(host); written.found)
    {
        const Found found(written);
        if (!found.result.Succeeded())
            return found.result;
        return connect(found.address);
    }
    if (waiting == Waiting::No)
        return std::nullopt; // a name: the resolver may take its time

    const Found found = AskResolver(host, true, deadline, cancelled);
    if (!found.result.Succeeded())
        return found.result;
    const SendResult first = *connect(found.address);
    // A name that /etc/hosts maps to ::1 alone still has an IPv4 address for
    // glibc, 127.0.0.1, where nothing may listen: its IPv6 address is tried.
    if (first.outcome != SendOutcome::Refused || found.address.family != Family::IPv4)
        return first;
    const Found ipv6 = AskResolver(host, false, deadline, cancelled);
    if (ipv6.result.outcome == SendOutcome::Cancelled)
        return ipv6.result;
    if (!ipv6.result.Succeeded())
        return first; // the IPv4 refusal says why
    const SendResult second = *connect(ipv6.address);
    return second.Succeeded() || second.outcome == SendOutcome::Cancelled ? second : first;
}

HostLookup::Found HostLookup::AskResolver(const std::string& name, bool ipv4First,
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
        std::thread([lookup, name, ipv4First] {
            LookupAnswer found = ResolveName(name, ipv4First);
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
        return Found(SendResult{SendOutcome::LookupFailed, error.what()});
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
        return Found(SendResult{cancelled ? SendOutcome::Cancelled : SendOutcome::TimedOut, {}});
    return Found(answer);
}
