#include "NoticeConnection.h"

#include "HostLookup.h"
#include "SocketAddress.h"
#include "SocketLayer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// A connection that has not answered by then gets company: the next address
// is tried beside it (250 ms, as RFC 8305 has it).
constexpr auto silentFor = 250ms;
// While more addresses may still come from the resolver, a wait on the
// attempts under way looks for them this often.
constexpr auto lookupSlice = 20ms;
// No event tells of an acknowledgement: it is looked for after pauses that
// start short, for a nearby server, and grow to a few milliseconds.
constexpr auto firstAckPause = 50us;
constexpr auto longestAckPause = 4ms;

const SendResult cancelledResult{SendOutcome::Cancelled, {}};

std::uint16_t PortBits(std::uint32_t port) { return static_cast<std::uint16_t>(port & 0xFFFFu); }

std::chrono::milliseconds MillisecondsLeft(NoticeConnection::Clock::time_point deadline)
{
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::ceil<std::chrono::milliseconds>(
                        deadline - NoticeConnection::Clock::now()));
}
} // namespace

// The connection attempts of one send: every address of the host in turn.
struct NoticeConnection::Attempts
{
    struct Attempt
    {
        std::unique_ptr<TcpSocket> socket;
        HostAddress address;
    };
    std::vector<Attempt> underWay;
    std::optional<SendResult> firstFailure; // what the first address to fail said

    void Failed(std::size_t index, SendResult why)
    {
        underWay[index].socket->Close();
        underWay.erase(underWay.begin() + static_cast<std::ptrdiff_t>(index));
        if (!firstFailure)
            firstFailure = std::move(why);
    }
    std::vector<TcpSocket*> Sockets() const
    {
        std::vector<TcpSocket*> sockets;
        for (const Attempt& attempt : underWay)
            sockets.push_back(attempt.socket.get());
        return sockets;
    }
    void CloseAll()
    {
        for (Attempt& attempt : underWay)
            attempt.socket->Close();
        underWay.clear();
    }
};

NoticeConnection::NoticeConnection(std::string host, std::uint32_t port, std::string packet,
                                   SendLimits limits)
    : NoticeConnection(std::move(host), port, std::move(packet), limits, SystemSockets())
{}

NoticeConnection::NoticeConnection(std::string host, std::uint32_t port, std::string packet,
                                   SendLimits limits, std::unique_ptr<SocketLayer> sockets)
    : host(std::move(host)),
      port(port),
      packet(std::move(packet)),
      limits(limits),
      sockets(std::move(sockets)),
      lookup(std::make_unique<HostLookup>())
{}

NoticeConnection::~NoticeConnection() { Close(); }

void NoticeConnection::Cancel()
{
    cancelled = true;
    sockets->Wake();
    lookup->Cancel();
}

SendResult NoticeConnection::Send()
{
    connectBy = Clock::now() + limits.connect;
    std::string address;
    if (std::optional<SendResult> failed = Connect(address))
        return *failed;
    if (std::optional<SendResult> failed = Write())
        return *failed;
    SendResult delivered = AwaitAcknowledgement();
    delivered.address = address;
    return delivered;
}

std::optional<SendResult> NoticeConnection::Connect(std::string& connectedTo)
{
    if (cancelled)
        return cancelledResult;
    lookup->Start(host);
    std::vector<HostAddress> toTry;
    std::size_t next = 0;
    bool more = true; // the resolver may still give addresses
    Attempts attempts;
    Clock::time_point nextStartBy = Clock::now();

    // Each turn starts an attempt, ends one, takes new addresses or waits
    // towards the deadline, so the turns run out with the time.
    for (;;)
    {
        if (cancelled)
            return cancelledResult;
        const bool idle = attempts.underWay.empty() && next == toTry.size();
        if (more)
        {
            // With nothing else to do, the resolver is waited for.
            HostLookup::Found found = lookup->Next(idle ? connectBy : Clock::now(), cancelled);
            toTry.insert(toTry.end(), found.addresses.begin(), found.addresses.end());
            more = found.more;
            if (found.failure)
                return found.failure;
            if (cancelled)
                return cancelledResult;
        }
        const auto now = Clock::now();
        if (now >= connectBy)
            return SendResult{SendOutcome::TimedOut, {}};

        if (next < toTry.size() && (attempts.underWay.empty() || now >= nextStartBy))
        {
            Attempts::Attempt attempt{sockets->NewSocket(), toTry[next++]};
            const TcpSocket::Step started
                = attempt.socket->StartConnect(attempt.address, PortBits(port));
            attempts.underWay.push_back(std::move(attempt));
            if (started.state == TcpSocket::Step::State::Done)
            {
                // Made at once (loopback can be): it carries the packet.
                connection = std::move(attempts.underWay.back().socket);
                attempts.underWay.pop_back();
                attempts.CloseAll();
                connectedTo = AddressText(toTry[next - 1]);
                return std::nullopt;
            }
            if (started.state == TcpSocket::Step::State::Pending)
            {
                nextStartBy = now + silentFor;
                continue;
            }
            // Refused or unreachable at once: the next address goes at once.
            attempts.Failed(attempts.underWay.size() - 1, {sockets->ConnectOutcome(started.error),
                                                           sockets->ErrorText(started.error)});
            nextStartBy = now;
            continue;
        }
        if (attempts.underWay.empty())
        {
            if (next < toTry.size() || more)
                continue;
            return attempts.firstFailure.value_or(
                SendResult{SendOutcome::LookupFailed, "no address"});
        }

        Clock::time_point waitUntil = connectBy;
        if (next < toTry.size())
            waitUntil = std::min(waitUntil, nextStartBy);
        else if (more)
            waitUntil = std::min(waitUntil, now + lookupSlice);
        std::size_t ready = 0;
        const SocketLayer::Wait wait
            = sockets->WaitUntilWritable(attempts.Sockets(), waitUntil, cancelled, ready);
        if (wait == SocketLayer::Wait::Cancelled)
        {
            attempts.CloseAll();
            return cancelledResult;
        }
        if (wait == SocketLayer::Wait::TimedOut || ready >= attempts.underWay.size())
            continue;
        // Ready or Failed: the attempt's pending error says how its connect ended.
        if (const int error = attempts.underWay[ready].socket->PendingError(); error != 0)
        {
            attempts.Failed(ready, {sockets->ConnectOutcome(error), sockets->ErrorText(error)});
            nextStartBy = Clock::now();
            continue;
        }
        connection = std::move(attempts.underWay[ready].socket);
        const HostAddress address = attempts.underWay[ready].address;
        attempts.underWay.erase(attempts.underWay.begin() + static_cast<std::ptrdiff_t>(ready));
        attempts.CloseAll();
        connectedTo = AddressText(address);
        return std::nullopt;
    }
}

std::optional<SendResult> NoticeConnection::Write()
{
    using State = TcpSocket::Step::State;
    writeBy = limits.oneTotal ? connectBy : Clock::now() + limits.write;
    connection->GiveUpAfter(MillisecondsLeft(writeBy));
    std::size_t written = 0;
    bool waitFailed = false;
    // Each turn hands over bytes or waits towards the deadline.
    while (written < packet.size())
    {
        if (cancelled)
            return cancelledResult;
        const TcpSocket::Step sent
            = connection->SendSome(packet.data() + written, packet.size() - written);
        if (sent.state == State::Done && sent.count > 0)
        {
            written += sent.count; // the rest goes on from there
            continue;
        }
        if (sent.state == State::Interrupted)
            continue;
        if (sent.state == State::Failed)
            return SendResult{SendOutcome::WriteFailed, sockets->ErrorText(sent.error)};
        if (sent.state == State::Done || waitFailed)
            return SendResult{SendOutcome::WriteFailed, "the connection failed"};
        std::size_t ready = 0;
        switch (sockets->WaitUntilWritable({connection.get()}, writeBy, cancelled, ready))
        {
        case SocketLayer::Wait::Ready:
            break;
        case SocketLayer::Wait::Failed: // the next send says what went wrong
            waitFailed = true;
            break;
        case SocketLayer::Wait::TimedOut:
            return SendResult{SendOutcome::TimedOut, {}};
        case SocketLayer::Wait::Cancelled:
            return cancelledResult;
        }
    }
    return std::nullopt; // every byte handed over
}

SendResult NoticeConnection::AwaitAcknowledgement()
{
    auto pause = std::chrono::duration_cast<Clock::duration>(firstAckPause);
    // Each turn looks, then pauses towards the deadline.
    for (;;)
    {
        if (cancelled)
            return cancelledResult;
        int error = 0;
        const TcpSocket::Delivery delivery = connection->Acknowledged(packet.size(), error);
        switch (delivery)
        {
        case TcpSocket::Delivery::Acknowledged:
        case TcpSocket::Delivery::Unknown: // handed over is all the system can tell
        {
            SendResult sent(SendOutcome::Sent);
            sent.acknowledged = delivery == TcpSocket::Delivery::Acknowledged;
            return sent;
        }
        case TcpSocket::Delivery::Failed:
            if (sockets->ConnectOutcome(error) == SendOutcome::TimedOut) // the system gave up
                return {SendOutcome::Unacknowledged, {}};
            return {SendOutcome::WriteFailed, sockets->ErrorText(error)};
        case TcpSocket::Delivery::Waiting:
            break;
        }
        const auto now = Clock::now();
        if (now >= writeBy)
            return {SendOutcome::Unacknowledged, {}};
        if (sockets->Pause(std::min(writeBy, now + pause), cancelled)
            == SocketLayer::Wait::Cancelled)
            return cancelledResult;
        pause = std::min(pause * 2, std::chrono::duration_cast<Clock::duration>(longestAckPause));
    }
}

void NoticeConnection::Close()
{
    if (connection)
        connection->Close();
}
