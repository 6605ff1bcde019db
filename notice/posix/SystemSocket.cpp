// The system's sockets on POSIX. A pipe wakes a wait in poll() when another
// thread cancels. On Linux, TCP_INFO says what the peer has acknowledged.

#include "SocketLayer.h"

#include "Deadline.h"
#include "SocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/tcp.h>
#endif

namespace
{
using Step = TcpSocket::Step;
using Clock = SocketLayer::Clock;
using Wait = SocketLayer::Wait;

// Unused where socket() and pipe2() take the flags themselves.
[[maybe_unused]] void MakeNonBlockingAndPrivate(int fd)
{
    // Reads the flags first, so that adding O_NONBLOCK keeps those already set.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

int OpenNonBlockingSocket(int family)
{
#ifdef SOCK_NONBLOCK
    const int s = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
#else
    const int s = socket(family, SOCK_STREAM, 0);
    if (s >= 0)
        MakeNonBlockingAndPrivate(s);
#endif
#ifdef SO_NOSIGPIPE
    // Where send() takes no MSG_NOSIGNAL, the socket itself is told.
    const int yes = 1;
    if (s >= 0)
        setsockopt(s, SOL_SOCKET, SO_NOSIGPIPE, &yes, sizeof yes);
#endif
    return s;
}

class PosixSocket final : public TcpSocket
{
public:
    ~PosixSocket() override { Close(); }

    int Descriptor() const { return fd; }

    Step StartConnect(const HostAddress& address, std::uint16_t port) override
    {
        Close();
        sockaddr_storage peer;
        const socklen_t length = ToSocketAddress(address, port, peer);
        const int s = OpenNonBlockingSocket(peer.ss_family);
        if (s < 0)
            return {Step::State::Failed, 0, errno};
        fd = s;
        if (connect(s, reinterpret_cast<const sockaddr*>(&peer), length) == 0)
            return {};
        const int error = errno;
        return {error == EINPROGRESS ? Step::State::Pending : Step::State::Failed, 0, error};
    }

    int PendingError() override
    {
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        return error;
    }

    void GiveUpAfter(std::chrono::milliseconds limit) override
    {
#ifdef __linux__
        // The kernel ends the connection itself once bytes have waited this
        // long for their acknowledgement, instead of retransmitting for
        // a quarter of an hour.
        const unsigned milliseconds
            = static_cast<unsigned>(std::clamp<long long>(limit.count(), 1, 1 << 30));
        setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &milliseconds, sizeof milliseconds);
        tcp_info info{};
        if (ReadTcpInfo(info))
            ackedBefore = info.tcpi_bytes_acked;
#else
        (void)limit;
#endif
    }

    Step SendSome(const char* data, std::size_t size) override
    {
#ifdef MSG_NOSIGNAL
        const int flags = MSG_NOSIGNAL; // a peer that has gone must not kill the process
#else
        const int flags = 0;
#endif
        const auto count = send(fd, data, std::min<std::size_t>(size, 1 << 30), flags);
        if (count >= 0)
            return {Step::State::Done, static_cast<std::size_t>(count), 0};
        const int error = errno;
        if (error == EINTR)
            return {Step::State::Interrupted, 0, error};
        if (error == EAGAIN || error == EWOULDBLOCK)
            return {Step::State::Pending, 0, error};
        return {Step::State::Failed, 0, error};
    }

    Delivery Acknowledged(std::size_t written, int& error) override
    {
#ifdef __linux__
        tcp_info info{};
        if (!ReadTcpInfo(info))
            return Delivery::Unknown;
        // The count of bytes acknowledged outlives a reset, where the bytes
        // in flight and those not sent yet both read 0.
        if (info.tcpi_bytes_acked - ackedBefore >= written)
            return Delivery::Acknowledged;
        constexpr int closed = 7; // TCP_CLOSE, from <netinet/tcp.h>, which clashes with this header
        if (info.tcpi_state == closed)
        {
            error = PendingError();
            if (error == 0)
                error = ECONNRESET;
            return Delivery::Failed;
        }
        return Delivery::Waiting;
#else
        (void)written;
        (void)error;
        return Delivery::Unknown;
#endif
    }

    void Close() override
    {
        if (fd < 0)
            return;
        shutdown(fd, SHUT_WR);
        close(fd);
        fd = -1;
    }

private:
#ifdef __linux__
    // Only a kernel that reports the count of bytes acknowledged will do.
    bool ReadTcpInfo(tcp_info& info) const
    {
        socklen_t length = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
            return false;
        return length >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked;
    }
    std::uint64_t ackedBefore = 0;
#endif
    int fd = -1;
};

class PosixSockets final : public SocketLayer
{
public:
    PosixSockets()
    {
        // Made on the thread that starts the send, so it costs one call where it can.
        int ends[2];
#ifdef __linux__
        const bool made = pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0;
#else
        const bool made = pipe(ends) == 0;
        if (made)
            for (const int end : ends)
                MakeNonBlockingAndPrivate(end);
#endif
        if (made)
        {
            wakeRead = ends[0];
            wakeWrite = ends[1];
        }
    }

    ~PosixSockets() override
    {
        if (wakeRead >= 0)
            close(wakeRead);
        if (wakeWrite >= 0)
            close(wakeWrite);
    }

    std::unique_ptr<TcpSocket> NewSocket() override { return std::make_unique<PosixSocket>(); }

    Wait WaitUntilWritable(const std::vector<TcpSocket*>& waiting, Clock::time_point deadline,
                           const std::atomic<bool>& cancelled, std::size_t& ready) override
    {
        std::vector<pollfd> watched;
        for (TcpSocket* socket : waiting)
            watched.push_back({static_cast<PosixSocket*>(socket)->Descriptor(), POLLOUT, 0});
        return Poll(watched, deadline, cancelled, ready);
    }

    Wait Pause(Clock::time_point until, const std::atomic<bool>& cancelled) override
    {
        std::vector<pollfd> nothing;
        std::size_t ready = 0;
        return Poll(nothing, until, cancelled, ready);
    }

    void Wake() override
    {
        if (wakeWrite < 0)
            return;
        const char byte = 1;
        // A full pipe has woken the wait already.
        [[maybe_unused]] const auto ignored = write(wakeWrite, &byte, 1);
    }

    SendOutcome ConnectOutcome(int error) const override
    {
        if (error == ECONNREFUSED)
            return SendOutcome::Refused;
        if (error == ETIMEDOUT)
            return SendOutcome::TimedOut;
        return SendOutcome::Unreachable; // ENETUNREACH, EHOSTUNREACH and the rest
    }

    std::string ErrorText(int error) const override { return SystemErrorText(error); }

private:
    // The sockets in `watched`, then the wake pipe after them.
    Wait Poll(std::vector<pollfd>& watched, Clock::time_point deadline,
              const std::atomic<bool>& cancelled, std::size_t& ready)
    {
        const std::size_t sockets = watched.size();
        if (wakeRead >= 0)
            watched.push_back({wakeRead, POLLIN, 0});
        for (;;)
        {
            if (cancelled)
                return Wait::Cancelled;
            const int count = poll(watched.data(), static_cast<nfds_t>(watched.size()),
                                   MillisecondsUntil(deadline));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return Wait::Failed;
            if ((wakeRead >= 0 && watched[sockets].revents != 0) || cancelled)
                return Wait::Cancelled;
            for (std::size_t i = 0; i < sockets; ++i)
                if (watched[i].revents != 0)
                {
                    ready = i;
                    return watched[i].revents & (POLLERR | POLLHUP | POLLNVAL) ? Wait::Failed
                                                                               : Wait::Ready;
                }
            if (Clock::now() >= deadline)
                return Wait::TimedOut;
            // Woke a little early: the rounding of the time left.
        }
    }

    int wakeRead = -1;
    int wakeWrite = -1;
};
} // namespace

void StartSockets() {}

std::unique_ptr<SocketLayer> SystemSockets() { return std::make_unique<PosixSockets>(); }

std::string SystemErrorText(int error) { return std::strerror(error); }
