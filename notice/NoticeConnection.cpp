#include "NoticeConnection.h"

#include <utility>

namespace
{
SendResult ConnectFailure(int error)
{
    return {SystemSocket::ConnectOutcome(error), SystemSocket::ErrorText(error)};
}

SendResult NoHost() { return {SendOutcome::NoServer, "no host given"}; }

std::uint16_t PortBits(std::uint32_t port) { return static_cast<std::uint16_t>(port & 0xFFFFu); }
} // namespace

NoticeConnection::NoticeConnection() = default;

NoticeConnection::~NoticeConnection() { Close(); }

void NoticeConnection::Cancel()
{
    cancelled = true;
    socket.Wake();
    lookup.Cancel();
}

SendResult NoticeConnection::Connect(const std::string& host, std::uint32_t port,
                                     Clock::time_point deadline)
{
    if (std::exchange(carryOn, false) && socket.IsOpen())
        return connecting ? ConnectionMade(socket.WaitUntilWritable(deadline, cancelled))
                          : SendResult{SendOutcome::Sent, {}};
    Close();
    if (host.empty())
        return NoHost();
    if (cancelled)
        return {SendOutcome::Cancelled, {}};

    const HostLookup::Found found = lookup.Find(host, deadline, cancelled);
    if (!found.result.Succeeded())
        return found.result;
    const SendResult result = ConnectTo(found.address, port, deadline);
    // A name that /etc/hosts maps to ::1 alone still has an IPv4 address for
    // glibc, 127.0.0.1, where nothing may listen: its IPv6 address is tried.
    if (result.outcome != SendOutcome::Refused || !found.named
        || found.address.family != HostAddress::Family::IPv4)
        return result;
    const HostLookup::Found ipv6 = lookup.FindIPv6(host, deadline, cancelled);
    if (ipv6.result.outcome == SendOutcome::Cancelled)
        return ipv6.result;
    if (!ipv6.result.Succeeded())
        return result; // the IPv4 refusal says why
    const SendResult second = ConnectTo(ipv6.address, port, deadline);
    return second.Succeeded() || second.outcome == SendOutcome::Cancelled ? second : result;
}

SendResult NoticeConnection::ConnectTo(const HostAddress& address, std::uint32_t port,
                                       Clock::time_point deadline)
{
    if (cancelled)
        return {SendOutcome::Cancelled, {}};
    const SystemSocket::Step started = socket.StartConnect(address, PortBits(port));
    if (started.state == SystemSocket::Step::State::Done)
        return {SendOutcome::Sent, {}};
    if (started.state != SystemSocket::Step::State::Pending)
    {
        Close();
        return ConnectFailure(started.error);
    }
    connecting = true;
    return ConnectionMade(socket.WaitUntilWritable(deadline, cancelled));
}

SendResult NoticeConnection::ConnectionMade(SystemSocket::Wait wait)
{
    switch (wait)
    {
    case SystemSocket::Wait::Ready:
        break;
    case SystemSocket::Wait::TimedOut:
        Close();
        return {SendOutcome::TimedOut, {}};
    case SystemSocket::Wait::Cancelled:
        Close();
        return {SendOutcome::Cancelled, {}};
    case SystemSocket::Wait::Failed:
        break; // the pending error below says why
    }
    connecting = false;
    if (const int error = socket.PendingError(); error != 0)
    {
        Close();
        return ConnectFailure(error);
    }
    return {SendOutcome::Sent, {}};
}

std::optional<SendResult> NoticeConnection::SendWithoutWaiting(const std::string& host,
                                                               std::uint32_t port,
                                                               std::string_view bytes,
                                                               std::size_t& written)
{
    Close();
    written = 0;
    if (host.empty())
        return NoHost();
    if (cancelled)
        return SendResult{SendOutcome::Cancelled, {}};
    const std::optional<HostLookup::Found> found = lookup.FindWrittenOut(host);
    if (!found)
        return std::nullopt; // a name: the resolver may take its time
    if (!found->result.Succeeded())
        return found->result;

    const SystemSocket::Step started = socket.StartConnect(found->address, PortBits(port));
    if (started.state == SystemSocket::Step::State::Pending)
    {
        connecting = true;
        // Loopback has made the connection by the time connect() returns;
        // a deadline already passed looks once without waiting.
        const SystemSocket::Wait now = socket.WaitUntilWritable(Clock::now(), cancelled);
        if (now == SystemSocket::Wait::TimedOut)
        {
            carryOn = true;
            return std::nullopt;
        }
        const SendResult made = ConnectionMade(now);
        if (!made.Succeeded())
            return made;
    }
    else if (started.state != SystemSocket::Step::State::Done)
    {
        Close();
        return ConnectFailure(started.error);
    }
    std::optional<SendResult> ended = WriteWhatFits(bytes, written);
    carryOn = !ended;
    return ended;
}

SendResult NoticeConnection::WriteAll(std::string_view bytes, Clock::time_point deadline)
{
    if (!socket.IsOpen())
        return {SendOutcome::WriteFailed, "not connected"};
    std::size_t written = 0;
    bool waitFailed = false;
    for (;;)
    {
        if (cancelled)
            return {SendOutcome::Cancelled, {}};
        const std::optional<SendResult> ended = WriteWhatFits(bytes, written);
        if (ended && ended->Succeeded())
            return {cancelled ? SendOutcome::Cancelled : SendOutcome::Sent, {}};
        if (waitFailed)
            return {SendOutcome::WriteFailed, "the connection failed"};
        if (ended)
            return *ended;
        switch (socket.WaitUntilWritable(deadline, cancelled))
        {
        case SystemSocket::Wait::Ready:
            break;
        case SystemSocket::Wait::Failed: // the next send says what went wrong
            waitFailed = true;
            break;
        case SystemSocket::Wait::TimedOut:
            return {SendOutcome::TimedOut, {}};
        case SystemSocket::Wait::Cancelled:
            return {SendOutcome::Cancelled, {}};
        }
    }
}

std::optional<SendResult> NoticeConnection::WriteWhatFits(std::string_view bytes,
                                                          std::size_t& written)
{
    using State = SystemSocket::Step::State;
    while (written < bytes.size())
    {
        const SystemSocket::Step sent
            = socket.SendSome(bytes.data() + written, bytes.size() - written);
        if (sent.state == State::Done && sent.count > 0)
        {
            written += sent.count;
            continue;
        }
        if (sent.state == State::Interrupted)
            continue;
        if (sent.state == State::Pending)
            return std::nullopt;
        return SendResult{SendOutcome::WriteFailed, sent.state == State::Done
                                                        ? "the connection failed"
                                                        : SystemSocket::ErrorText(sent.error)};
    }
    return SendResult{SendOutcome::Sent, {}};
}

void NoticeConnection::Close()
{
    carryOn = false;
    connecting = false;
    socket.Close();
}
