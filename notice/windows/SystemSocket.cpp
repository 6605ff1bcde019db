// The system's sockets on Windows (Winsock). A wait runs in short slices and
// looks at the cancel flag between them, so Wake() has nothing to do. Where
// Windows answers SIO_TCP_INFO (10 1703 and later), it says what the peer has
// acknowledged; elsewhere (older systems, wine) bytes handed over are all
// there is to know.

#include "SocketLayer.h"

#include "Deadline.h"
#include "SocketAddress.h"

#include <algorithm>

namespace
{
using Step = TcpSocket::Step;
using Clock = SocketLayer::Clock;
using Wait = SocketLayer::Wait;

// Declared by the system's headers only for the newest targets: the request
// and the first version of its answer, as Windows defines them.
constexpr DWORD TcpInfoRequest = 0xD8000027; // SIO_TCP_INFO: _WSAIORW(IOC_VENDOR, 39)
constexpr int TcpStateClosed = 0;            // TCPSTATE_CLOSED
struct TcpInfoVersion0
{
    int State;
    ULONG Mss;
    ULONG64 ConnectionTimeMs;
    BOOLEAN TimestampsEnabled;
    ULONG RttUs;
    ULONG MinRttUs;
    ULONG BytesInFlight;
    ULONG Cwnd;
    ULONG SndWnd;
    ULONG RcvWnd;
    ULONG RcvBuf;
    ULONG64 BytesOut;
    ULONG64 BytesIn;
    ULONG BytesReordered;
    ULONG BytesRetrans;
    ULONG FastRetrans;
    ULONG DupAcksIn;
    ULONG TimeoutEpisodes;
    UCHAR SynRetrans;
};

// select() takes no more sockets than this; a send tries far fewer at once.
constexpr std::size_t mostWatched = FD_SETSIZE;

SOCKET OpenNonBlockingSocket(int family)
{
    const SOCKET s = socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}

class WinsockSocket final : public TcpSocket
{
public:
    ~WinsockSocket() override { Close(); }

    SOCKET Handle() const { return s; }

    Step StartConnect(const HostAddress& address, std::uint16_t port) override
    {
        Close();
        sockaddr_storage peer;
        const socklen_t length = ToSocketAddress(address, port, peer);
        const SOCKET opened = OpenNonBlockingSocket(peer.ss_family);
        if (opened == INVALID_SOCKET)
            return {Step::State::Failed, 0, WSAGetLastError()};
        s = opened;
        if (connect(s, reinterpret_cast<const sockaddr*>(&peer), length) == 0)
            return {};
        const int error = WSAGetLastError();
        const bool pending = error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
        return {pending ? Step::State::Pending : Step::State::Failed, 0, error};
    }

    int PendingError() override
    {
        int error = 0;
        int length = sizeof error;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
            error = WSAGetLastError();
        return error;
    }

    void GiveUpAfter(std::chrono::milliseconds /*limit*/) override
    {
        TcpInfoVersion0 info{};
        if (ReadTcpInfo(info))
            sentBefore = info.BytesOut;
    }

    Step SendSome(const char* data, std::size_t size) override
    {
        // Winsock raises no signal for a peer that has gone.
        const int count = send(s, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
        if (count >= 0)
            return {Step::State::Done, static_cast<std::size_t>(count), 0};
        const int error = WSAGetLastError();
        if (error == WSAEINTR)
            return {Step::State::Interrupted, 0, error};
        if (error == WSAEWOULDBLOCK)
            return {Step::State::Pending, 0, error};
        return {Step::State::Failed, 0, error};
    }

    Delivery Acknowledged(std::size_t written, int& error) override
    {
        TcpInfoVersion0 info{};
        if (!ReadTcpInfo(info))
            return Delivery::Unknown;
        if (info.State == TcpStateClosed)
        {
            error = PendingError();
            if (error == 0)
                error = WSAECONNRESET;
            return Delivery::Failed;
        }
        // Every byte out on the wire, and none of them still in flight.
        if (info.BytesOut - sentBefore >= written && info.BytesInFlight == 0)
            return Delivery::Acknowledged;
        return Delivery::Waiting;
    }

    void Close() override
    {
        if (s == INVALID_SOCKET)
            return;
        shutdown(s, SD_SEND);
        closesocket(s);
        s = INVALID_SOCKET;
    }

private:
    bool ReadTcpInfo(TcpInfoVersion0& info) const
    {
        if (refused)
            return false;
        DWORD version = 0;
        DWORD returned = 0;
        if (WSAIoctl(s, TcpInfoRequest, &version, sizeof version, &info, sizeof info, &returned,
                     nullptr, nullptr)
                != 0
            || returned < sizeof info)
        {
            refused = true; // asked once: the answer does not change
            return false;
        }
        return true;
    }

    SOCKET s = INVALID_SOCKET;
    ULONG64 sentBefore = 0;
    mutable bool refused = false;
};

class WinsockSockets final : public SocketLayer
{
public:
    WinsockSockets() { StartSockets(); }

    std::unique_ptr<TcpSocket> NewSocket() override { return std::make_unique<WinsockSocket>(); }

    Wait WaitUntilWritable(const std::vector<TcpSocket*>& waiting, Clock::time_point deadline,
                           const std::atomic<bool>& cancelled, std::size_t& ready) override
    {
        // select() reports a failed connect in the exception set. Short
        // slices, so a Cancel() from another thread is seen at once.
        const std::size_t count = std::min(waiting.size(), mostWatched);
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
            for (std::size_t i = 0; i < count; ++i)
            {
                FD_SET(Handle(waiting[i]), &writable);
                FD_SET(Handle(waiting[i]), &failed);
            }
            timeval timeout{0, slice * 1000};
            if (select(0, nullptr, &writable, &failed, &timeout) < 0)
                return Wait::Failed;
            for (std::size_t i = 0; i < count; ++i)
            {
                ready = i;
                if (FD_ISSET(Handle(waiting[i]), &failed))
                    return Wait::Failed;
                if (FD_ISSET(Handle(waiting[i]), &writable))
                    return Wait::Ready;
            }
            if (left == 0)
                return Wait::TimedOut;
        }
    }

    Wait Pause(Clock::time_point until, const std::atomic<bool>& cancelled) override
    {
        for (;;)
        {
            if (cancelled)
                return Wait::Cancelled;
            const int left = MillisecondsUntil(until);
            if (left == 0)
                return Wait::TimedOut;
            Sleep(static_cast<DWORD>(std::min(left, sliceMilliseconds)));
        }
    }

    void Wake() override {}

    SendOutcome ConnectOutcome(int error) const override
    {
        if (error == WSAECONNREFUSED)
            return SendOutcome::Refused;
        if (error == WSAETIMEDOUT)
            return SendOutcome::TimedOut;
        return SendOutcome::Unreachable;
    }

    std::string ErrorText(int error) const override { return SystemErrorText(error); }

private:
    static constexpr int sliceMilliseconds = 20;
    static SOCKET Handle(TcpSocket* socket) { return static_cast<WinsockSocket*>(socket)->Handle(); }
};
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

std::unique_ptr<SocketLayer> SystemSockets() { return std::make_unique<WinsockSockets>(); }

std::string SystemErrorText(int error)
{
    char text[512] = {};
    const DWORD length
        = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty()
           && (result.back() == '\n' || result.back() == '\r' || result.back() == '.'))
        result.pop_back();
    return result.empty() ? "error " + std::to_string(error) : result;
}
