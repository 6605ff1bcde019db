// The system's sockets on POSIX. A pipe wakes a wait in poll() when another
// thread cancels.

#include "SystemSocket.h"

#include "Deadline.h"
#include "SocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
using Step = SystemSocket::Step;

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
    // With the flags in the call itself, no other thread can fork and exec between the open and
    // the close-on-exec mark.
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
} // namespace

void StartSockets() {}

// The socket comes and goes with StartConnect() and Close(), but the pipe lasts as long as the
// object. -1 marks a descriptor that is not open, and each use checks for it.
struct SystemSocket::Native
{
    int fd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
};

SystemSocket::SystemSocket() : native(std::make_unique<Native>())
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
        native->wakeRead = ends[0];
        native->wakeWrite = ends[1];
    }
}

SystemSocket::~SystemSocket()
{
    Close();
    if (native->wakeRead >= 0)
        close(native->wakeRead);
    if (native->wakeWrite >= 0)
        close(native->wakeWrite);
}

bool SystemSocket::IsOpen() const { return native->fd >= 0; }

Step SystemSocket::StartConnect(const HostAddress& address, std::uint16_t port)
{
    // Drops the socket of an earlier attempt, which would leak once fd is overwritten.
    Close();
    sockaddr_storage peer;
    const socklen_t length = ToSocketAddress(address, port, peer);
    const int s = OpenNonBlockingSocket(peer.ss_family);
    if (s < 0)
        return {Step::State::Failed, 0, errno};
    // Stored before connect(), so Close() or the destructor releases the socket even when the
    // connect fails.
    native->fd = s;
    if (connect(s, reinterpret_cast<const sockaddr*>(&peer), length) == 0)
        return {};
    // Saved at once, because a later library call may change errno.
    const int error = errno;
    return {error == EINPROGRESS ? Step::State::Pending : Step::State::Failed, 0, error};
}

int SystemSocket::PendingError()
{
    // Reading SO_ERROR also clears it, so a second call can return 0 after a failure; the caller
    // must keep the first answer.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(native->fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    return error;
}

Step SystemSocket::SendSome(const char* data, std::size_t size)
{
#ifdef MSG_NOSIGNAL
    const int flags = MSG_NOSIGNAL; // a peer that has gone must not kill the process
#else
    const int flags = 0;
#endif
    // One call offers at most 1 GiB. The count may be less than `size`, and the caller goes on
    // from there.
    const auto count = send(native->fd, data, std::min<std::size_t>(size, 1 << 30), flags);
    if (count >= 0)
        return {Step::State::Done, static_cast<std::size_t>(count), 0};
    const int error = errno;
    if (error == EINTR)
        return {Step::State::Interrupted, 0, error};
    if (error == EAGAIN || error == EWOULDBLOCK)
        return {Step::State::Pending, 0, error};
    return {Step::State::Failed, 0, error};
}

SystemSocket::Wait SystemSocket::WaitUntilWritable(Clock::time_point deadline,
                                                   const std::atomic<bool>& cancelled)
{
    for (;;)
    {
        // Looked at before poll(), so a cancel made before the wait began ends it without
        // sleeping.
        if (cancelled)
            return Wait::Cancelled;
        // The zero revents matter: without a pipe poll() gets one entry, and the second must still
        // read as "not woken".
        pollfd watched[2] = {{native->fd, POLLOUT, 0}, {native->wakeRead, POLLIN, 0}};
        const int ready = poll(watched, native->wakeRead >= 0 ? 2 : 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wait::Failed;
        // Nothing reads the wake byte, so the pipe stays readable and later waits on this object
        // end as Cancelled too. Tested before the socket, so a cancel wins when both are ready.
        if (watched[1].revents != 0 || cancelled)
            return Wait::Cancelled;
        if (ready == 0)
        {
            if (Clock::now() >= deadline)
                return Wait::TimedOut;
            continue; // woke a little early: the rounding of the time left
        }
        // A failed connect can raise POLLOUT along with POLLERR or POLLHUP, so the errors are
        // tested before Ready is returned. PendingError() then gives the cause.
        if (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return Wait::Failed;
        return Wait::Ready;
    }
}

// Uses only wakeWrite, which stays the same from constructor to destructor, so it needs no lock
// while the object lives. The pipe is non-blocking, so a full one cannot hold up the caller.
void SystemSocket::Wake()
{
    if (native->wakeWrite < 0)
        return;
    const char byte = 1;
    // A full pipe has woken the wait already.
    [[maybe_unused]] const auto ignored = write(native->wakeWrite, &byte, 1);
}

// Resetting fd makes a repeated call do nothing. Otherwise the destructor could close a number the
// system had since given to another file.
void SystemSocket::Close()
{
    if (native->fd < 0)
        return;
    shutdown(native->fd, SHUT_WR);
    close(native->fd);
    native->fd = -1;
}

SendOutcome SystemSocket::ConnectOutcome(int error)
{
    if (error == ECONNREFUSED)
        return SendOutcome::Refused;
    if (error == ETIMEDOUT)
        return SendOutcome::TimedOut;
    return SendOutcome::Unreachable; // ENETUNREACH, EHOSTUNREACH and the rest
}

std::string SystemSocket::ErrorText(int error) { return std::strerror(error); }
