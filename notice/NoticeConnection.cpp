#include "NoticeConnection.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace
{
using Clock = NoticeConnection::Clock;

// --- The few system calls that differ between POSIX and Winsock. ---
#ifdef _WIN32
using NativeSocket = SOCKET;

void StartSockets()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}
int LastSocketError() { return WSAGetLastError(); }
bool IsInProgress(int error) { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS; }
bool IsWouldBlock(int error) { return error == WSAEWOULDBLOCK; }
bool IsInterrupted(int error) { return error == WSAEINTR; }
void CloseNative(NativeSocket s) { closesocket(s); }
void ShutdownSending(NativeSocket s) { shutdown(s, SD_SEND); }
std::string ErrorText(int error)
{
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == '.'))
        result.pop_back();
    return result.empty() ? "error " + std::to_string(error) : result;
}
SendOutcome ClassifyConnectError(int error)
{
    switch (error)
    {
    case WSAECONNREFUSED: return SendOutcome::Refused;
    case WSAETIMEDOUT: return SendOutcome::TimedOut;
    default: return SendOutcome::Unreachable;
    }
}
NativeSocket OpenNonBlockingSocket()
{
    const NativeSocket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}
int SendSome(NativeSocket s, const char* data, std::size_t size)
{
    // Winsock raises no signal for a peer that has gone.
    return send(s, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
}
#else
using NativeSocket = int;

void StartSockets() {}
int LastSocketError() { return errno; }
bool IsInProgress(int error) { return error == EINPROGRESS; }
bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
bool IsInterrupted(int error) { return error == EINTR; }
void CloseNative(NativeSocket s) { close(s); }
void ShutdownSending(NativeSocket s) { shutdown(s, SHUT_WR); }
std::string ErrorText(int error) { return std::strerror(error); }
SendOutcome ClassifyConnectError(int error)
{
    switch (error)
    {
    case ECONNREFUSED: return SendOutcome::Refused;
    case ETIMEDOUT: return SendOutcome::TimedOut;
    default: return SendOutcome::Unreachable; // ENETUNREACH, EHOSTUNREACH and the rest
    }
}
NativeSocket OpenNonBlockingSocket()
{
#ifdef SOCK_NONBLOCK
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
#else
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s >= 0)
    {
        fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
        fcntl(s, F_SETFD, FD_CLOEXEC);
    }
#endif
#ifdef SO_NOSIGPIPE
    // Where send() takes no MSG_NOSIGNAL, the socket itself is told.
    const int yes = 1;
    if (s >= 0)
        setsockopt(s, SOL_SOCKET, SO_NOSIGPIPE, &yes, sizeof yes);
#endif
    return s;
}
int SendSome(NativeSocket s, const char* data, std::size_t size)
{
#ifdef MSG_NOSIGNAL
    const int flags = MSG_NOSIGNAL; // a peer that has gone must not kill the process
#else
    const int flags = 0;
#endif
    return static_cast<int>(send(s, data, std::min<std::size_t>(size, 1 << 30), flags));
}
#endif

NativeSocket Native(std::intptr_t handle) { return static_cast<NativeSocket>(handle); }
constexpr std::intptr_t noSocket = -1;

int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// The first IPv4 address of a getaddrinfo() answer, in network order.
std::uint32_t FirstAddress(const addrinfo* list)
{
    for (const addrinfo* entry = list; entry; entry = entry->ai_next)
        if (entry->ai_family == AF_INET && entry->ai_addr)
            return reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
    return 0;
}

struct LookupAnswer
{
    int status = 0; // getaddrinfo()'s
    int systemError = 0;
    bool found = false;
    std::uint32_t address = 0;
};

LookupAnswer LookUp(const std::string& host, bool numericOnly)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
    addrinfo* list = nullptr;
    LookupAnswer answer;
    answer.status = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    answer.systemError = errno;
    if (answer.status == 0)
    {
        answer.address = FirstAddress(list);
        answer.found = list != nullptr;
        freeaddrinfo(list);
    }
    return answer;
}

std::string LookupErrorText(const LookupAnswer& answer)
{
#ifdef _WIN32
    return ErrorText(answer.status);
#else
    if (answer.status == EAI_SYSTEM)
        return ErrorText(answer.systemError);
    return gai_strerror(answer.status);
#endif
}

// The address to connect to, or why there is none.
SendResult AddressFrom(const LookupAnswer& answer, std::uint32_t& address)
{
    if (answer.status != 0 || !answer.found)
        return {SendOutcome::LookupFailed, answer.status != 0 ? LookupErrorText(answer) : "no address"};
    if (answer.address == htonl(INADDR_ANY))
        return {SendOutcome::NoServer, "the any-address 0.0.0.0 is no server"};
    address = answer.address;
    return {SendOutcome::Sent, {}};
}

SendResult NoHost() { return {SendOutcome::NoServer, "no host given"}; }
} // namespace

// A name lookup runs on a thread of its own, since the system's resolver
// takes no deadline and cannot be interrupted. The waiting side gives up at
// its deadline or on Cancel(); the thread then finishes alone and only this
// shared state outlives the connection.
struct NoticeConnection::Lookup
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    LookupAnswer answer;
};

NoticeConnection::NoticeConnection()
{
    StartSockets();
#ifndef _WIN32
    // Made on the thread that starts the send, so it costs one call where it can.
    int ends[2];
#ifdef __linux__
    const bool made = pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0;
#else
    const bool made = pipe(ends) == 0;
    if (made)
        for (const int end : ends)
        {
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
            fcntl(end, F_SETFD, FD_CLOEXEC);
        }
#endif
    if (made)
    {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
#endif
}

NoticeConnection::~NoticeConnection()
{
    Close();
#ifndef _WIN32
    if (wakeRead >= 0)
        close(wakeRead);
    if (wakeWrite >= 0)
        close(wakeWrite);
#endif
}

void NoticeConnection::Cancel()
{
    cancelled = true;
#ifndef _WIN32
    if (wakeWrite >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto ignored = write(wakeWrite, &byte, 1); // full pipe: already woken
    }
#endif
    std::lock_guard<std::mutex> lock(lookupMutex);
    if (lookup)
    {
        std::lock_guard<std::mutex> lookupLock(lookup->mutex);
        lookup->finished.notify_all();
    }
}

SendResult NoticeConnection::Resolve(const std::string& host, std::uint32_t& address,
                                      Clock::time_point deadline)
{
    // A dotted address needs no resolver, and no thread.
    LookupAnswer answer = LookUp(host, true);
    if (answer.status != 0)
    {
        auto pending = std::make_shared<Lookup>();
        {
            std::lock_guard<std::mutex> lock(lookupMutex);
            lookup = pending;
        }
        try
        {
            std::thread([pending, host] {
                LookupAnswer found = LookUp(host, false);
                std::lock_guard<std::mutex> lock(pending->mutex);
                pending->answer = found;
                pending->done = true;
                pending->finished.notify_all();
            }).detach();
        }
        catch (const std::system_error& error)
        {
            // Out of threads: the process is in trouble, but a send is no reason to end it.
            std::lock_guard<std::mutex> lock(lookupMutex);
            lookup.reset();
            return {SendOutcome::LookupFailed, error.what()};
        }

        std::unique_lock<std::mutex> lock(pending->mutex);
        pending->finished.wait_until(lock, deadline, [&] { return pending->done || cancelled; });
        const bool done = pending->done;
        answer = pending->answer;
        lock.unlock();
        {
            std::lock_guard<std::mutex> connectionLock(lookupMutex);
            lookup.reset();
        }
        if (!done)
            return {cancelled ? SendOutcome::Cancelled : SendOutcome::TimedOut, {}};
    }
    return AddressFrom(answer, address);
}

SendResult NoticeConnection::Connect(const std::string& host, std::uint32_t port,
                                     Clock::time_point deadline)
{
    if (std::exchange(carryOn, false) && socketHandle != noSocket)
        return connecting ? ConnectionMade(WaitUntilWritable(deadline)) : SendResult{};
    Close();
    if (host.empty())
        return NoHost();
    if (cancelled)
        return {SendOutcome::Cancelled, {}};

    std::uint32_t address = 0;
    SendResult resolved = Resolve(host, address, deadline);
    if (!resolved.Succeeded())
        return resolved;
    if (cancelled)
        return {SendOutcome::Cancelled, {}};

    const SendResult started = StartConnecting(address, port);
    if (!started.Succeeded() || !connecting)
        return started;
    return ConnectionMade(WaitUntilWritable(deadline));
}

std::optional<SendResult> NoticeConnection::SendWithoutWaiting(const std::string& host,
                                                               std::uint32_t port,
                                                               std::string_view bytes,
                                                               std::size_t& written)
{
    Close();
    carryOn = false;
    written = 0;
    if (host.empty())
        return NoHost();
    const LookupAnswer answer = LookUp(host, true);
    if (answer.status != 0)
        return std::nullopt; // a name: the resolver may take its time
    std::uint32_t address = 0;
    SendResult result = AddressFrom(answer, address);
    if (result.Succeeded())
        result = StartConnecting(address, port);
    if (!result.Succeeded())
        return result;
    if (connecting)
    {
        // Loopback has made the connection by the time connect() returns.
        const Wait now = WaitUntilWritable(Clock::now());
        if (now == Wait::TimedOut)
        {
            carryOn = true;
            return std::nullopt;
        }
        result = ConnectionMade(now);
        if (!result.Succeeded())
            return result;
    }
    std::optional<SendResult> ended = WriteWhatFits(bytes, written);
    carryOn = !ended;
    return ended;
}

SendResult NoticeConnection::StartConnecting(std::uint32_t address, std::uint32_t port)
{
    const NativeSocket s = OpenNonBlockingSocket();
    if (Native(noSocket) == s)
        return {SendOutcome::Unreachable, ErrorText(LastSocketError())};
    socketHandle = static_cast<std::intptr_t>(s);

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port & 0xFFFFu));
    peer.sin_addr.s_addr = address;
    if (connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0)
        return {SendOutcome::Sent, {}};
    const int error = LastSocketError();
    if (!IsInProgress(error))
    {
        Close();
        return {ClassifyConnectError(error), ErrorText(error)};
    }
    connecting = true;
    return {SendOutcome::Sent, {}};
}

SendResult NoticeConnection::ConnectionMade(Wait wait)
{
    switch (wait)
    {
    case Wait::Ready:
        break;
    case Wait::TimedOut:
        Close();
        return {SendOutcome::TimedOut, {}};
    case Wait::Cancelled:
        Close();
        return {SendOutcome::Cancelled, {}};
    case Wait::Failed:
        break; // SO_ERROR below says why
    }
    connecting = false;
    int socketError = 0;
    socklen_t length = sizeof socketError;
    if (getsockopt(Native(socketHandle), SOL_SOCKET, SO_ERROR,
                   reinterpret_cast<char*>(&socketError), &length)
        != 0)
        socketError = LastSocketError();
    if (socketError != 0)
    {
        Close();
        return {ClassifyConnectError(socketError), ErrorText(socketError)};
    }
    return {SendOutcome::Sent, {}};
}

SendResult NoticeConnection::WriteAll(std::string_view bytes, Clock::time_point deadline)
{
    if (socketHandle == noSocket)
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
        switch (WaitUntilWritable(deadline))
        {
        case Wait::Ready:
            break;
        case Wait::Failed: // the next send says what went wrong
            waitFailed = true;
            break;
        case Wait::TimedOut:
            return {SendOutcome::TimedOut, {}};
        case Wait::Cancelled:
            return {SendOutcome::Cancelled, {}};
        }
    }
}

std::optional<SendResult> NoticeConnection::WriteWhatFits(std::string_view bytes,
                                                          std::size_t& written)
{
    while (written < bytes.size())
    {
        const int count = SendSome(Native(socketHandle), bytes.data() + written, bytes.size() - written);
        if (count > 0)
        {
            written += static_cast<std::size_t>(count);
            continue;
        }
        const int error = LastSocketError();
        if (count < 0 && IsInterrupted(error))
            continue;
        if (count < 0 && IsWouldBlock(error))
            return std::nullopt;
        return SendResult{SendOutcome::WriteFailed, count == 0 ? "the connection failed" : ErrorText(error)};
    }
    return SendResult{SendOutcome::Sent, {}};
}

void NoticeConnection::Close()
{
    connecting = false;
    if (socketHandle == noSocket)
        return;
    ShutdownSending(Native(socketHandle));
    CloseNative(Native(socketHandle));
    socketHandle = noSocket;
}

#ifdef _WIN32
NoticeConnection::Wait NoticeConnection::WaitUntilWritable(Clock::time_point deadline)
{
    // select() reports a failed connect in the exception set. Short slices,
    // so a Cancel() from another thread is seen at once.
    constexpr int sliceMilliseconds = 20;
    const SOCKET s = Native(socketHandle);
    for (;;)
    {
        if (cancelled)
            return Wait::Cancelled;
        // A deadline already passed still looks once, without waiting.
        const int left = MillisecondsUntil(deadline);
        const int slice = std::min(left, sliceMilliseconds);
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval timeout{0, slice * 1000};
        const int ready = select(0, nullptr, &writable, &failed, &timeout);
        if (ready < 0)
            return Wait::Failed;
        if (FD_ISSET(s, &failed))
            return Wait::Failed;
        if (FD_ISSET(s, &writable))
            return Wait::Ready;
        if (left == 0)
            return Wait::TimedOut;
    }
}
#else
NoticeConnection::Wait NoticeConnection::WaitUntilWritable(Clock::time_point deadline)
{
    for (;;)
    {
        if (cancelled)
            return Wait::Cancelled;
        pollfd watched[2] = {{Native(socketHandle), POLLOUT, 0}, {wakeRead, POLLIN, 0}};
        const int ready = poll(watched, wakeRead >= 0 ? 2 : 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wait::Failed;
        if (watched[1].revents != 0 || cancelled)
            return Wait::Cancelled;
        if (ready == 0)
        {
            if (Clock::now() >= deadline)
                return Wait::TimedOut;
            continue; // woke a little early: the rounding of the time left
        }
        if (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return Wait::Failed;
        return Wait::Ready;
    }
}
#endif
