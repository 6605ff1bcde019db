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
using Clock = NoticeConnection::Clock;

// A connection that has not answered by then gets company: the next address
// is tried beside it (250 ms, as RFC 8305 has it).
constexpr auto silentFor = 250ms;
// While more addresses may still come from the resolver, a wait on the
// attempts under way looks for them this often.
constexpr auto lookupSlice = 20ms;
// No event tells of an acknowledgement: it is looked for after pauses that
// start short, for a nearby server, and grow to a few milliseconds.
constexpr Clock::duration firstAckPause = 50us;
constexpr Clock::duration longestAckPause = 4ms;

const SendResult cancelledResult{SendOutcome::Cancelled, {}};

std::uint16_t PortBits(std::uint32_t port) { return static_cast<std::uint16_t>(port & 0xFFFFu); }

std::chrono::milliseconds MillisecondsLeft(Clock::time_point deadline)
{
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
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
    std::vector<HostAddress> toTry;
    std::size_t next = 0;   // the next of `toTry` to start
    bool more = true;       // the resolver may still give addresses
    std::vector<Attempt> underWay;
    Clock::time_point nextStartBy; // when the next may start beside those under way
    std::optional<SendResult> firstFailure; // what the first address to fail said

    void Failed(std::size_t index, SendResult why)
    {
        underWay[index].socket->Close();
        underWay.erase(underWay.begin() + static_cast<std::ptrdiff_t>(index));
        if (!firstFailure)
            firstFailure = std::move(why);
        nextStartBy = Clock::now(); // the next goes at once
    }
    Attempt Take(std::size_t index)
    {
        Attempt taken = std::move(underWay[index]);
        underWay.erase(underWay.begin() + static_cast<std::ptrdiff_t>(index));
        return taken;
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
      attempts(std::make_unique<Attempts>()),
      sockets(std::move(sockets)),
      lookup(std::make_unique<HostLookup>())
{}

NoticeConnection::~NoticeConnection()
{
    attempts->CloseAll();
    Close();
}

void NoticeConnection::Cancel()
{
    cancelled = true;
    sockets->Wake();
    lookup->Cancel();
}

std::optional<SendResult> NoticeConnection::SendWithoutWaiting()
{
    return Proceed(Clock::now());
}

SendResult NoticeConnection::Send() { return *Proceed(Clock::time_point::max()); }

std::optional<SendResult> NoticeConnection::Proceed(Clock::time_point patience)
{
    if (!started)
    {
        started = true;
        connectBy = Clock::now() + limits.connect;
        lookup->Start(host); // a name goes to the resolver's thread at once
    }
    // Each step ends the send, moves the stage on, or stops at `patience`.
    while (stage != Stage::Ended)
    {
        std::optional<SendResult> ended;
        const Stage before = stage;
        if (stage == Stage::Connecting)
            ended = Connect(patience);
        else if (stage == Stage::Writing)
            ended = Write(patience);
        else
            ended = AwaitAcknowledgement(patience);
        if (ended)
        {
            attempts->CloseAll();
            stage = Stage::Ended;
            result = std::move(*ended);
            if (result.Succeeded())
                result.address = connectedTo;
        }
        else if (stage == before)
            return std::nullopt; // stopped at `patience`
    }
    return result;
}

std::optional<SendResult> NoticeConnection::Connect(Clock::time_point patience)
{
    Attempts& a = *attempts;
    // Each turn starts an attempt, ends one, takes new addresses or waits
    // towards the deadline, so the turns run out with the time.
    for (;;)
    {
        if (cancelled)
            return cancelledResult;
        const bool idle = a.underWay.empty() && a.next == a.toTry.size();
        if (a.more)
        {
            // With nothing else to do, the resolver is waited for.
            const auto until = idle ? std::min(connectBy, patience) : Clock::now();
            HostLookup::Found found = lookup->Next(until, cancelled);
            a.toTry.insert(a.toTry.end(), found.addresses.begin(), found.addresses.end());
            a.more = found.more;
            if (found.failure)
                return found.failure;
            if (cancelled)
                return cancelledResult;
        }
        const auto now = Clock::now();
        if (now >= connectBy)
            return SendResult{SendOutcome::TimedOut, {}};

        if (a.next < a.toTry.size() && (a.underWay.empty() || now >= a.nextStartBy))
        {
            Attempts::Attempt attempt{sockets->NewSocket(), a.toTry[a.next++]};
            const TcpSocket::Step begun = attempt.socket->StartConnect(attempt.address, PortBits(port));
            a.underWay.push_back(std::move(attempt));
            if (begun.state == TcpSocket::Step::State::Done)
            {
                // Made at once (loopback can be): it carries the packet.
                Attempts::Attempt made = a.Take(a.underWay.size() - 1);
                Connected(std::move(made.socket), AddressText(made.address));
                return std::nullopt;
            }
            if (begun.state == TcpSocket::Step::State::Pending)
                a.nextStartBy = now + silentFor;
            else // refused or unreachable at once
                a.Failed(a.underWay.size() - 1,
                         {sockets->ConnectOutcome(begun.error), sockets->ErrorText(begun.error)});
            continue;
        }
        if (a.underWay.empty())
        {
            if (a.next < a.toTry.size())
                continue;
            if (a.more)
            {
                if (now >= patience)
                    return std::nullopt; // the resolver is still at it
                continue;
            }
            return a.firstFailure.value_or(SendResult{SendOutcome::LookupFailed, "no address"});
        }

        Clock::time_point waitUntil = std::min(connectBy, patience);
        if (a.next < a.toTry.size())
            waitUntil = std::min(waitUntil, a.nextStartBy);
        else if (a.more)
            waitUntil = std::min(waitUntil, now + lookupSlice);
        std::size_t ready = 0;
        const SocketLayer::Wait wait
            = sockets->WaitUntilWritable(a.Sockets(), waitUntil, cancelled, ready);
        if (wait == SocketLayer::Wait::Cancelled)
            return cancelledResult;
        if (wait == SocketLayer::Wait::TimedOut || ready >= a.underWay.size())
        {
            if (Clock::now() >= patience && patience < connectBy)
                return std::nullopt; // still being made: carried on later
            continue;
        }
        // Ready or Failed: the attempt's pending error says how its connect ended.
        if (const int error = a.underWay[ready].socket->PendingError(); error != 0)
        {
            a.Failed(ready, {sockets->ConnectOutcome(error), sockets->ErrorText(error)});
            continue;
        }
        Attempts::Attempt made = a.Take(ready);
        Connected(std::move(made.socket), AddressText(made.address));
        return std::nullopt;
    }
}

void NoticeConnection::Connected(std::unique_ptr<TcpSocket> socket, const std::string& address)
{
    attempts->CloseAll(); // the others: only one connection carries the packet
    connection = std::move(socket);
    connectedTo = address;
    writeBy = limits.oneTotal ? connectBy : Clock::now() + limits.write;
    connection->GiveUpAfter(MillisecondsLeft(writeBy));
    stage = Stage::Writing;
}

std::optional<SendResult> NoticeConnection::Write(Clock::time_point patience)
{
    using State = TcpSocket::Step::State;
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
        switch (sockets->WaitUntilWritable({connection.get()}, std::min(writeBy, patience),
                                           cancelled, ready))
        {
        case SocketLayer::Wait::Ready:
            break;
        case SocketLayer::Wait::Failed: // the next send says what went wrong
            waitFailed = true;
            break;
        case SocketLayer::Wait::TimedOut:
            if (Clock::now() < writeBy)
                return std::nullopt; // stopped at `patience`
            return SendResult{SendOutcome::TimedOut, {}};
        case SocketLayer::Wait::Cancelled:
            return cancelledResult;
        }
    }
    ackPause = firstAckPause;
    stage = Stage::Acknowledging;
    return std::nullopt;
}

std::optional<SendResult> NoticeConnection::AwaitAcknowledgement(Clock::time_point patience)
{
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
                return SendResult{SendOutcome::Unacknowledged, {}};
            return SendResult{SendOutcome::WriteFailed, sockets->ErrorText(error)};
        case TcpSocket::Delivery::Waiting:
            break;
        }
        const auto now = Clock::now();
        if (now >= writeBy)
            return SendResult{SendOutcome::Unacknowledged, {}};
        if (now >= patience)
            return std::nullopt;
        if (sockets->Pause(std::min({writeBy, patience, now + ackPause}), cancelled)
            == SocketLayer::Wait::Cancelled)
            return cancelledResult;
        ackPause = std::min(ackPause * 2, longestAckPause);
    }
}

void NoticeConnection::Close()
{
    if (connection)
        connection->Close();
}
