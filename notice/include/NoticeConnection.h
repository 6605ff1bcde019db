#pragma once

#include "SendLimits.h"
#include "SendResult.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HostLookup;
class SocketLayer;
class TcpSocket;

// One notice over one TCP connection to the notice service, the same for
// every front end: the host's addresses, a connection to the first of them
// that answers, the packet written, and the server's acknowledgement of it.
class NoticeConnection
{
public:
    using Clock = std::chrono::steady_clock;

    // Sends to the port's low 16 bits. Nothing happens before the first call below.
    NoticeConnection(std::string host, std::uint32_t port, std::string packet, SendLimits limits);
    // The same, on `sockets` instead of the system's own (tests use it).
    NoticeConnection(std::string host, std::uint32_t port, std::string packet, SendLimits limits,
                     std::unique_ptr<SocketLayer> sockets);
    ~NoticeConnection();
    NoticeConnection(const NoticeConnection&) = delete;
    NoticeConnection& operator=(const NoticeConnection&) = delete;

    // Goes as far as the send can without waiting for anything: the whole
    // of it where nothing has to wait (an address written out, a connection
    // the system makes at once, a socket that takes the packet whole and an
    // acknowledgement already in, as on loopback). Nothing where it stopped
    // short; Send() then carries on from there, on the same connection.
    std::optional<SendResult> SendWithoutWaiting();

    // The whole send, or what SendWithoutWaiting() left of it, waiting as the
    // limits allow. Every address of the host is tried in turn, IPv4 first:
    // one that refuses or cannot be reached gives way to the next at once,
    // one that stays silent gets the next beside it after a short while, and
    // the first connection made carries the packet. Sent once the server's
    // TCP has acknowledged every byte (where the system cannot tell, once
    // every byte is handed to it). Asked again, the same result.
    SendResult Send();

    // Shuts down the sending side, so the peer sees the end of the stream,
    // and releases the socket. Also done by the destructor.
    void Close();

    // Safe from any thread, any number of times: ends the current or next
    // wait at once, and the send with it.
    void Cancel();

private:
    enum class Stage
    {
        Connecting,    // finding addresses and trying them
        Writing,       // connected: `written` bytes of the packet are out
        Acknowledging, // every byte out, the acknowledgement still to come
        Ended          // `result` says how
    };
    struct Attempts;
    // Goes on from the current stage, waiting until `patience` at most.
    // Nothing when it stopped there before the send's end.
    std::optional<SendResult> Proceed(Clock::time_point patience);
    // Each step ends the send with its result, or moves `stage` on and
    // gives nothing; it also gives nothing where it stopped at `patience`.
    std::optional<SendResult> Connect(Clock::time_point patience);
    std::optional<SendResult> Write(Clock::time_point patience);
    std::optional<SendResult> AwaitAcknowledgement(Clock::time_point patience);
    void Connected(std::unique_ptr<TcpSocket> socket, const std::string& address);

    const std::string host;
    const std::uint32_t port;
    const std::string packet;
    const SendLimits limits;

    Stage stage = Stage::Connecting;
    bool started = false;
    Clock::time_point connectBy;
    Clock::time_point writeBy;
    std::unique_ptr<Attempts> attempts;
    std::size_t written = 0;
    Clock::duration ackPause{};
    std::string connectedTo; // the address that took the connection
    SendResult result;

    std::atomic<bool> cancelled{false};
    std::unique_ptr<SocketLayer> sockets;
    std::unique_ptr<HostLookup> lookup;
    std::unique_ptr<TcpSocket> connection; // the one that carries the packet
};
