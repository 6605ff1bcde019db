#pragma once

#include "HostLookup.h"
#include "SendLimits.h"
#include "SendResult.h"
#include "SystemSocket.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// One notice over one TCP connection to the notice service: the host's
// address from HostLookup, then the connect and the write on a SystemSocket.
// Every front end sends through Proceed(), the one way in.
class NoticeConnection
{
public:
    using Clock = std::chrono::steady_clock;

    // Sends to the port's low 16 bits. Nothing happens before Proceed().
    NoticeConnection(std::string host, std::uint32_t port, std::string packet, SendLimits limits);
    ~NoticeConnection();
    NoticeConnection(const NoticeConnection&) = delete;
    NoticeConnection& operator=(const NoticeConnection&) = delete;

    // Carries the send on from where it stands: the host's address, the
    // connection, every byte of the packet (sent again after a partial send;
    // a peer that has gone raises no signal). Returns the result once the
    // send has ended, sent or failed, and the same result when asked again.
    //
    // With Waiting::No it stops where it would have to wait (a name to look
    // up, a connection still being made, bytes the socket does not take yet)
    // and returns nothing; the next call goes on from there, on the same
    // connection. An address written out, a connection the system makes at
    // once (loopback) and a socket that takes the bytes are the whole send.
    // With Waiting::WithinLimits it always returns a result.
    std::optional<SendResult> Proceed(Waiting waiting);

    // Shuts down the sending side, so the peer sees the end of the stream,
    // and releases the socket. Also done by the destructor.
    void Close();

    // Safe from any thread, any number of times: ends the current or next
    // wait at once, and the send with it.
    void Cancel();

private:
    enum class Stage
    {
        Start,      // nothing done yet, or a name still to look up
        Connecting, // the system is still making the connection
        Writing,    // connected; `written` bytes of the packet are out
        Ended       // `result` says how
    };

    std::optional<SendResult> ConnectTo(const HostAddress& address, Waiting waiting);
    std::optional<SendResult> AwaitConnection(Waiting waiting);
    std::optional<SendResult> Write(Waiting waiting);
    // Sends until every byte is out or the send fails; nothing if the socket
    // takes no more now.
    std::optional<SendResult> WriteWhatFits();
    SendResult End(SendResult ended);

    const std::string host;
    const std::uint32_t port;
    const std::string packet;
    const SendLimits limits;

    Stage stage = Stage::Start;
    Clock::time_point connectBy;
    Clock::time_point writeBy;
    std::size_t written = 0;
    SendResult result;

    std::atomic<bool> cancelled{false};
    HostLookup lookup;
    SystemSocket socket;
};
