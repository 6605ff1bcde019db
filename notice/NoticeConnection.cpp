#include "NoticeConnection.h"

namespace
{
SendResult ConnectFailure(int error)
{
    return {SystemSocket::ConnectOutcome(error), SystemSocket::ErrorText(error)};
}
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
    Close();
    if (host.empty())
        return {SendOutcome::NoServer, "no host given"};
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
    const SystemSocket::Step started
        = socket.StartConnect(address, static_cast<std::uint16_t>(port & 0xFFFFu));
    if (started.state == SystemSocket::Step::State::Done)
        return {SendOutcome::Sent, {}};
    if (started.state != SystemSocket::Step::State::Pending)
    {
        Close();
        return ConnectFailure(started.error);
    }

    switch (socket.WaitUntilWritable(deadline, cancelled))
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
    if (const int error = socket.PendingError(); error != 0)
    {
        Close();
        return ConnectFailure(error);
    }
    return {SendOutcome::Sent, {}};
}

SendResult NoticeConnection::WriteAll(std::string_view bytes, Clock::time_point deadline)
{
    using State = SystemSocket::Step::State;
    if (!socket.IsOpen())
        return {SendOutcome::WriteFailed, "not connected"};
    std::size_t written = 0;
    bool waitFailed = false;
    while (written < bytes.size())
    {
        if (cancelled)
            return {SendOutcome::Cancelled, {}};
        const SystemSocket::Step sent
            = socket.SendSome(bytes.data() + written, bytes.size() - written);
        if (sent.state == State::Done && sent.count > 0)
        {
            written += sent.count;
            continue;
        }
        if (sent.state == State::Interrupted)
            continue;
        if (sent.state == State::Done || waitFailed)
            return {SendOutcome::WriteFailed, "the connection failed"};
        if (sent.state == State::Failed)
            return {SendOutcome::WriteFailed, SystemSocket::ErrorText(sent.error)};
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
    return {cancelled ? SendOutcome::Cancelled : SendOutcome::Sent, {}};
}

void NoticeConnection::Close() { socket.Close(); }
