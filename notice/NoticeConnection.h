#pragma once

#include "SendResult.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// One TCP connection to the notice service, for one notice, on the system's
// own sockets (POSIX, or Winsock on Windows).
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

    // Looks the host up over IPv4, takes the first address, and connects to
    // it at the port's low 16 bits. An empty host, a name that does not
    // resolve and the any-address (0.0.0.0, however written) connect nowhere.
    SendResult Connect(const std::string& host, std::uint32_t port, Clock::time_point deadline);

    // Hands every byte to the system, sending again after a partial send.
    // A peer that has gone raises no signal: it is a WriteFailed result.
    SendResult WriteAll(std::string_view bytes, Clock::time_point deadline);

    // Connect() and WriteAll() together, as far as they go without waiting:
    // a dotted address, a connection the system makes at once (loopback) and
    // a socket that takes the bytes are the whole send, done here. Returns
    // its result once it has ended, sent or failed; nothing where it would
    // have to wait (a name to look up, a connection still being made, bytes
    // the socket did not take), and then the next Connect() carries on with
    // this connection and `written` says how much of `bytes` is out.
    std::optional<SendResult> SendWithoutWaiting(const std::string& host, std::uint32_t port,
                                                 std::string_view bytes, std::size_t& written);

    // Shuts down the sending side, so the peer sees the end of the stream,
    // and releases the socket. Also done by the destructor.
    void Close();

    // Safe from any thread, any number of times.
    void Cancel();

private:
    enum class Wait { Ready, TimedOut, Cancelled, Failed };
    Wait WaitUntilWritable(Clock::time_point deadline);

    struct Lookup;
    SendResult Resolve(const std::string& host, std::uint32_t& address, Clock::time_point deadline);
    // Opens the socket and starts the connection; `connecting` while it is being made.
    SendResult StartConnecting(std::uint32_t address, std::uint32_t port);
    // Where a wait for the connection being made leaves it.
    SendResult ConnectionMade(Wait wait);
    // Sends until every byte is out or the send fails; nothing if the socket takes no more now.
    std::optional<SendResult> WriteWhatFits(std::string_view bytes, std::size_t& written);

    std::intptr_t socketHandle = -1; // int on POSIX, SOCKET on Windows
    bool connecting = false;
    // SendWithoutWaiting() left its connection for the next Connect() to carry on.
    bool carryOn = false;
    std::atomic<bool> cancelled{false};
    // Wakes a wait in poll() when Cancel() is called (POSIX); Windows waits
    // in short slices and looks at `cancelled` instead.
    int wakeRead = -1;
    int wakeWrite = -1;
    // The name lookup under way, so Cancel() can end the wait for it.
    std::mutex lookupMutex;
    std::shared_ptr<Lookup> lookup;
};
