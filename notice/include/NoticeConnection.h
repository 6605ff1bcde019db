#pragma once

#include "SendLimits.h"
#include "SendResult.h"

#include <atomic>
#include <chrono>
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

    // Sends to the port's low 16 bits. Nothing happens before Send().
    NoticeConnection(std::string host, std::uint32_t port, std::string packet, SendLimits limits);
    // The same, on `sockets` instead of the system's own (tests use it).
    NoticeConnection(std::string host, std::uint32_t port, std::string packet, SendLimits limits,
                     std::unique_ptr<SocketLayer> sockets);
    ~NoticeConnection();
    NoticeConnection(const NoticeConnection&) = delete;
    NoticeConnection& operator=(const NoticeConnection&) = delete;

    // The whole send, waiting as the limits allow; once only. Every address
    // of the host is tried in turn, IPv4 first: one that refuses or cannot
    // be reached gives way to the next at once, one that stays silent after
    // a short while, and the first connection made carries the packet. Sent
    // once the server's TCP has acknowledged every byte (where the system
    // cannot tell, once every byte is handed to it).
    SendResult Send();

    // Shuts down the sending side, so the peer sees the end of the stream,
    // and releases the socket. Also done by the destructor.
    void Close();

    // Safe from any thread, any number of times: ends the current or next
    // wait at once, and the send with it.
    void Cancel();

private:
    struct Attempts;
    // Each step gives the send's result where it ends it, and nothing where
    // the next step follows: connected (to `connectedTo`), every byte written.
    std::optional<SendResult> Connect(std::string& connectedTo);
    std::optional<SendResult> Write();
    SendResult AwaitAcknowledgement();

    const std::string host;
    const std::uint32_t port;
    const std::string packet;
    const SendLimits limits;

    Clock::time_point connectBy;
    Clock::time_point writeBy;

    std::atomic<bool> cancelled{false};
    std::unique_ptr<SocketLayer> sockets;
    std::unique_ptr<HostLookup> lookup;
    std::unique_ptr<TcpSocket> connection; // the one that carries the packet
};
