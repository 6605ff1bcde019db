/*
 * Carries one packet to a server in stages: Start, Connecting, Writing, Ended. Proceed resumes at
 * the current stage; with Waiting::No it returns nothing where it would have to wait, and a later
 * call goes on from there. HostLookup chooses the addresses and calls back into ConnectTo, and
 * Write then sends from the offset reached so far. Cancel sets the flag that the steps check, then
 * wakes a wait on the socket or the lookup.
 */
#include "NoticeConnection.h"

#include <utility>

namespace
{
SendResult ConnectFailure(int error)
{
    return {SystemSocket::ConnectOutcome(error), SystemSocket::ErrorText(error)};
}

const SendResult cancelledResult{SendOutcome::Cancelled, {}};
const SendResult sentResult{SendOutcome::Sent, {}};

// Keeps the low 16 bits: 65616 becomes 80.
std::uint16_t PortBits(std::uint32_t port) { return static_cast<std::uint16_t>(port & 0xFFFFu); }
} // namespace

NoticeConnection::NoticeConnection(std::string host, std::uint32_t port, std::string packet,
                                   SendLimits limits)
    : host(std::move(host)),
      port(port),
      packet(std::move(packet)),
      limits(limits)
{}

NoticeConnection::~NoticeConnection() { Close(); }

void NoticeConnection::Cancel()
{
    // The flag is set before the wake-ups, since a waiter that woke and found it unset would go on
    // waiting.
    cancelled = true;
    socket.Wake();
    lookup.Cancel();
}

std::optional<SendResult> NoticeConnection::Proceed(Waiting waiting)
{
    if (stage == Stage::Start)
    {
        // A name under Waiting::No leaves the stage at Start, so this can run again; the deadline
        // set the first time is kept.
        if (connectBy == Clock::time_point())
            connectBy = Clock::now() + limits.connect;
        const std::optional<SendResult> connected = lookup.TryInTurn(
            host, waiting, connectBy, cancelled,
            [this, waiting](const HostAddress& address) { return ConnectTo(address, waiting); });
        if (!connected)
            return std::nullopt;
        if (!connected->Succeeded())
            return End(*connected);
    }
    else if (stage == Stage::Connecting)
    {
        const std::optional<SendResult> connected = AwaitConnection(waiting);
        if (!connected)
            return std::nullopt;
        if (!connected->Succeeded())
            return End(*connected);
    }
    // Not an else: a connection made just above goes on to write in the same call.
    if (stage == Stage::Writing)
        return Write(waiting);
    return result;
}

std::optional<SendResult> NoticeConnection::ConnectTo(const HostAddress& address, Waiting waiting)
{
    if (cancelled)
        return cancelledResult;
    const SystemSocket::Step started = socket.StartConnect(address, PortBits(port));
    if (started.state == SystemSocket::Step::State::Pending)
    {
        stage = Stage::Connecting;
        return AwaitConnection(waiting);
    }
    if (started.state != SystemSocket::Step::State::Done)
    {
        // After a refusal HostLookup may call again with an IPv6 address, so the failed socket is
        // closed first.
        socket.Close();
        return ConnectFailure(started.error);
    }
    stage = Stage::Writing;
    // With oneTotal, writing gets only what is left of the connect deadline; otherwise its own
    // time starts now.
    writeBy = limits.oneTotal ? connectBy : Clock::now() + limits.write;
    return sentResult;
}

std::optional<SendResult> NoticeConnection::AwaitConnection(Waiting waiting)
{
    // Loopback has made the connection by the time connect() returns: a
    // deadline already passed looks once without waiting.
    const bool onlyLook = waiting == Waiting::No;
    const SystemSocket::Wait wait
        = socket.WaitUntilWritable(onlyLook ? Clock::now() : connectBy, cancelled);
    switch (wait)
    {
    case SystemSocket::Wait::Ready:
        break;
    case SystemSocket::Wait::TimedOut:
        // The deadline was now, so running out means still connecting: the socket stays open for
        // the next Proceed.
        if (onlyLook)
            return std::nullopt;
        socket.Close();
        return SendResult{SendOutcome::TimedOut, {}};
    case SystemSocket::Wait::Cancelled:
        socket.Close();
        return cancelledResult;
    case SystemSocket::Wait::Failed:
        break; // the pending error below says why
    }
    // A writable socket only shows that the attempt has ended; an error of 0 means it connected.
    if (const int error = socket.PendingError(); error != 0)
    {
        socket.Close();
        return ConnectFailure(error);
    }
    stage = Stage::Writing;
    writeBy = limits.oneTotal ? connectBy : Clock::now() + limits.write;
    return sentResult;
}

std::optional<SendResult> NoticeConnection::Write(Waiting waiting)
{
    bool waitFailed = false;
    for (;;)
    {
        if (cancelled)
            return End(cancelledResult);
        const std::optional<SendResult> ended = WriteWhatFits();
        // A cancel that arrives during the last send wins over success.
        if (ended && ended->Succeeded())
            return End(cancelled ? cancelledResult : sentResult);
        if (waitFailed)
            return End({SendOutcome::WriteFailed, "the connection failed"});
        if (ended)
            return End(*ended);
        if (waiting == Waiting::No)
            return std::nullopt;
        switch (socket.WaitUntilWritable(writeBy, cancelled))
        {
        case SystemSocket::Wait::Ready:
            break;
        case SystemSocket::Wait::Failed: // the next send says what went wrong
            waitFailed = true;
            break;
        case SystemSocket::Wait::TimedOut:
            return End({SendOutcome::TimedOut, {}});
        case SystemSocket::Wait::Cancelled:
            return End(cancelledResult);
        }
    }
}

std::optional<SendResult> NoticeConnection::WriteWhatFits()
{
    using State = SystemSocket::Step::State;
    while (written < packet.size())
    {
        const SystemSocket::Step sent
            = socket.SendSome(packet.data() + written, packet.size() - written);
        if (sent.state == State::Done && sent.count > 0)
        {
            // After 60 of 100 bytes the next send starts at 60, even in a later Proceed.
            written += sent.count;
            continue;
        }
        if (sent.state == State::Interrupted)
            continue;
        if (sent.state == State::Pending)
            return std::nullopt;
        // Done with a count of 0 ends here as a failure, since repeating it could loop without
        // progress.
        return SendResult{SendOutcome::WriteFailed, sent.state == State::Done
                                                        ? "the connection failed"
                                                        : SystemSocket::ErrorText(sent.error)};
    }
    return sentResult;
}

// Leaves the socket alone: after a write it stays open until Close() or the destructor.
SendResult NoticeConnection::End(SendResult ended)
{
    stage = Stage::Ended;
    result = std::move(ended);
    return result;
}

void NoticeConnection::Close() { socket.Close(); }
