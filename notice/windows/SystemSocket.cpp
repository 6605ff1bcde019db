// The system's sockets on Windows (Winsock). A wait runs in short slices and
// looks at the cancel flag between them, so Wake() has nothing to do.

#include "SystemSocket.h"

#include "Deadline.h"
#include "SocketAddress.h"

#include <algorithm>

namespace
{
using Step = SystemSocket::Step;

SOCKET OpenNonBlockingSocket(int family)
{
    const SOCKET s = socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}
} // namespace

void StartSockets()
{
    // A function-local static is initialised once even when threads race here; the others wait
    // until WSAStartup() has returned.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

struct SystemSocket::Native
{
    // SOCKET is unsigned, so "not open" is INVALID_SOCKET and cannot be tested as a negative
    // number.
    SOCKET s = INVALID_SOCKET;
};

SystemSocket::SystemSocket() : native(std::make_unique<Native>()) { StartSockets(); }

SystemSocket::~SystemSocket() { Close(); }

bool SystemSocket::IsOpen() const { return native->s != INVALID_SOCKET; }

Step SystemSocket::StartConnect(const HostAddress& address, std::uint16_t port)
{
    // Releases the socket of an earlier attempt before its handle is overwritten.
    Close();
    sockaddr_storage peer;
    const socklen_t length = ToSocketAddress(address, port, peer);
    const SOCKET s = OpenNonBlockingSocket(peer.ss_family);
    if (s == INVALID_SOCKET)
        return {Step::State::Failed, 0, WSAGetLastError()};
    // Kept before connect(), so a failed attempt is still released by Close().
    native->s = s;
    if (connect(s, reinterpret_cast<const sockaddr*>(&peer), length) == 0)
        return {};
    const int error = WSAGetLastError();
    // Winsock answers a non-blocking connect that has begun with WSAEWOULDBLOCK, where POSIX has
    // EINPROGRESS.
    const bool pending = error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
    return {pending ? Step::State::Pending : Step::State::Failed, 0, error};
}

// SO_ERROR is reset by reading it, so the first answer is the one to keep.
int SystemSocket::PendingError()
{
    int error = 0;
    int length = sizeof error;
    if (getsockopt(native->s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
        error = WSAGetLastError();
    return error;
}

// Winsock takes the length as an int; the cap of 1 << 30 keeps the cast in range. A larger buffer
// goes out over several calls, each starting after the bytes counted so far.
Step SystemSocket::SendSome(const char* data, std::size_t size)
{
    // Winsock raises no signal for a peer that has gone.
    const int count
        = send(native->s, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
    if (count >= 0)
        return {Step::State::Done, static_cast<std::size_t>(count), 0};
    const int error = WSAGetLastError();
    if (error == WSAEINTR)
        return {Step::State::Interrupted, 0, error};
    if (error == WSAEWOULDBLOCK)
        return {Step::State::Pending, 0, error};
    return {Step::State::Failed, 0, error};
}

SystemSocket::Wait SystemSocket::WaitUntilWritable(Clock::time_point deadline,
                                                   const std::atomic<bool>& cancelled)
{
    // select() reports a failed connect in the exception set. Short slices,
    // so a Cancel() from another thread is seen at once.
    constexpr int sliceMilliseconds = 20;
    const SOCKET s = native->s;
    for (;;)
    {
        if (cancelled)
            return Wait::Cancelled;
        // A deadline already passed still looks once, without waiting.
        const int left = MillisecondsUntil(deadline);
        // With 50 ms left the waits are roughly 20, 20 and 10 ms, followed by a last look that
        // does not wait.
        const int slice = std::min(left, sliceMilliseconds);
        fd_set writable, failed;
        // select() overwrites both sets with the sockets that are ready, so they are filled again
        // on each round.
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        // At most 20 * 1000 microseconds, well under a second, so the seconds field can stay 0.
        timeval timeout{0, slice * 1000};
        const int ready = select(0, nullptr, &writable, &failed, &timeout);
        if (ready < 0)
            return Wait::Failed;
        // Tested before `writable`, so a socket in both sets counts as failed.
        if (FD_ISSET(s, &failed))
            return Wait::Failed;
        if (FD_ISSET(s, &writable))
            return Wait::Ready;
        // `left` was taken before select(), so the wait times out only after a look made with no
        // time left; a socket that became ready at the last moment still counts.
        if (left == 0)
            return Wait::TimedOut;
    }
}

void SystemSocket::Wake() {}

// The handle is reset so that a second call, such as the destructor's, does nothing.
void SystemSocket::Close()
{
    if (native->s == INVALID_SOCKET)
        return;
    shutdown(native->s, SD_SEND);
    closesocket(native->s);
    native->s = INVALID_SOCKET;
}

SendOutcome SystemSocket::ConnectOutcome(int error)
{
    if (error == WSAECONNREFUSED)
        return SendOutcome::Refused;
    if (error == WSAETIMEDOUT)
        return SendOutcome::TimedOut;
    return SendOutcome::Unreachable;
}

std::string SystemSocket::ErrorText(int error)
{
    // IGNORE_INSERTS leaves placeholders such as %1 in the text, since no arguments are passed for
    // them. On failure the length is 0 and the result starts out empty.
    char text[512] = {};
    const DWORD length
        = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string result(text, length);
    // System messages usually end in a full stop and a line break; "Access is denied.\r\n" becomes
    // "Access is denied", which fits inside a longer message.
    while (!result.empty()
           && (result.back() == '\n' || result.back() == '\r' || result.back() == '.'))
        result.pop_back();
    // A code without a text still gives something to show, such as "error 12345".
    return result.empty() ? "error " + std::to_string(error) : result;
}
