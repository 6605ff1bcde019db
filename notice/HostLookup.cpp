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
    LookupAnswer answer = LookUpAddresses(host, Family::IPv4, true);
    if (!answer.Found())
    {
        LookupAnswer ipv6 = LookUpAddresses(WithoutBrackets(host), Family::IPv6, true);
        if (ipv6.Found())
            return ipv6;
    }
    return answer;
}
} // namespace

struct HostLookup::Pending
{
    std::mutex mutex;
    std::condition_variable changed;
    bool ipv4Done = false;
    bool ipv6Done = false;
    LookupAnswer ipv4;
    LookupAnswer ipv6;
};

void HostLookup::Start(const std::string& host)
{
    if (host.empty())
    {
        failure = SendResult{SendOutcome::NoServer, "no host given"};
        return;
    }
    // A written-out address needs no resolver, and no thread.
    if (const LookupAnswer address = ReadAddress(host); address.Found())
    {
        written = address.addresses;
        return;
    }
    auto lookup = std::make_shared<Pending>();
    try
    {
        // A name with no IPv4 address has its IPv6 ones looked up at once
        // after; one whose IPv4 addresses fail still has them to try.
        std::thread([lookup, host] {
            LookupAnswer ipv4 = LookUpAddresses(host, Family::IPv4, false);
            {
                std::lock_guard<std::mutex> lock(lookup->mutex);
                lookup->ipv4 = std::move(ipv4);
                lookup->ipv4Done = true;
                lookup->changed.notify_all();
            }
            LookupAnswer ipv6 = LookUpAddresses(host, Family::IPv6, false);
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->ipv6 = std::move(ipv6);
            lookup->ipv6Done = true;
            lookup->changed.notify_all();
        }).detach();
    }
    catch (const std::system_error& error)
    {
        // Out of threads: the process is in trouble, but a send is no reason to end it.
        failure = SendResult{SendOutcome::LookupFailed, error.what()};
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    pending = std::move(lookup);
}

void HostLookup::Cancel()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (pending)
    {
        std::lock_guard<std::mutex> pendingLock(pending->mutex);
        pending->changed.notify_all();
    }
}

void HostLookup::Take(std::vector<HostAddress>& from, Found& into)
{
    for (const HostAddress& address : from)
    {
        if (address.IsAny()) // this machine itself, which is no server
            anyAddress = address.family == Family::IPv6 ? "the any-address :: is no server"
                                                        : "the any-address 0.0.0.0 is no server";
        else
            into.addresses.push_back(address);
    }
    given += into.addresses.size();
    from.clear();
}

HostLookup::Found HostLookup::Next(Clock::time_point until, const std::atomic<bool>& cancelled)
{
    Found found;
    if (!writtenTaken && !written.empty())
    {
        writtenTaken = true;
        Take(written, found);
    }
    if (pending)
    {
        std::unique_lock<std::mutex> lock(pending->mutex);
        // IPv4 first: the IPv6 answer waits for it.
        const auto answered = [&] {
            return cancelled || (!ipv4Taken && pending->ipv4Done)
                   || (ipv4Taken && !ipv6Taken && pending->ipv6Done);
        };
        pending->changed.wait_until(lock, until, answered);
        if (!ipv4Taken && pending->ipv4Done)
        {
            ipv4Taken = true;
            std::vector<HostAddress> addresses = pending->ipv4.addresses;
            Take(addresses, found);
        }
        if (ipv4Taken && !ipv6Taken && pending->ipv6Done)
        {
            ipv6Taken = true;
            std::vector<HostAddress> addresses = pending->ipv6.addresses;
            Take(addresses, found);
        }
        found.more = !ipv6Taken;
        if (!found.more && given == 0 && !failure)
            failure = SendResult{SendOutcome::LookupFailed, pending->ipv4.error.empty()
                                                                ? pending->ipv6.error
                                                                : pending->ipv4.error};
    }
    if (!found.more && given == 0)
    {
        if (!anyAddress.empty())
            failure = SendResult{SendOutcome::NoServer, anyAddress};
        if (!failure) // nothing written out, and no name either
            failure = SendResult{SendOutcome::LookupFailed, "no address"};
        found.failure = failure;
    }
    return found;
}
