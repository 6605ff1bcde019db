#pragma once

#include "HostLookup.h"
#include "SendResult.h"
#include "SystemSocket.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One TCP connection to the notice service, for one notice: the host's
// address from HostLookup, then the connect and the write on a SystemSocket.
//
// Every call waits at most until the deadline it is given. Cancel() may be
// called from any other thread and ends the current or next wait at once.
class NoticeConnection
{
public:
    using Clock = std::chrono::steady_clock;

    NoticeConnection();
    ~NoticeConnection();
    NoticeConnection(const NoticeConnection&) = delete;
    NoticeConnection& operator=(const NoticeConnection&) = delete;

    // Looks the host up, IPv4 first, takes the first address, and connects
    // to it at the port's low 16 bits. IPv6 is for an IPv6 address written
    // out (::1 or [::1]), a name with no IPv4 address, and a name whose IPv4
    // address refuses. An empty host, a name that does not resolve and the
    // any-address (0.0.0.0 or ::, however written) connect nowhere.
    SendResult Connect(const std::string& host, std::uint32_t port, Clock::time_point deadline);

    // Hands every byte to the system, sending again after a partial send.
    // A peer that has gone raises no signal: it is a WriteFailed result.
    SendResult WriteAll(std::string_view bytes, Clock::time_point deadline);

    // Connect() and WriteAll() together, as far as they go without waiting:
    // an address written out, a connection the system makes at once
    // (loopback) and a socket that takes the bytes are the whole send, done
    // here. Returns its result once it has ended, sent or failed; nothing
    // where it would have to wait (a name to look up, a connection still
    // being made, bytes the socket did not take), and then the next Connect()
    // carries on with this connection and `written` says how much of `bytes`
    // is out.
    std::optional<SendResult> SendWithoutWaiting(const std::string& host, std::uint32_t port,
                                                 std::string_view bytes, std::size_t& written);

    // Shuts down the sending side, so the peer sees the end of the stream,
    // and releases the socket. Also done by the destructor.
    void Close();

    // Safe from any thread, any number of times.
    void Cancel();

private:
    SendResult ConnectTo(const HostAddress& address, std::uint32_t port,
                         Clock::time_point deadline);
    // Where a wait for a connection being made leaves it.
    SendResult ConnectionMade(SystemSocket::Wait wait);
    // Sends until every byte is out or the send fails; nothing if the socket
    // takes no more now.
    std::optional<SendResult> WriteWhatFits(std::string_view bytes, std::size_t& written);

    std::atomic<bool> cancelled{false};
    // SendWithoutWaiting() left its connection for the next Connect(), still
    // being made (`connecting`) or made.
    bool carryOn = false;
    bool connecting = false;
    HostLookup lookup;
    SystemSocket socket;
};
