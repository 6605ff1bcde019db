#pragma once

#include "HostAddress.h"
#include "SendResult.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The sockets a send uses, behind calls that are the same on every platform:
// posix/SystemSocket.cpp and windows/SystemSocket.cpp implement them on the
// system's own sockets (CMake compiles the one for the platform); a test may
// put a stand-in of its own in their place.

// One non-blocking TCP connection attempt.
class TcpSocket
{
public:
    // How a call that may not finish at once went.
    struct Step
    {
        enum class State
        {
            Done,
            Pending,
            Interrupted,
            Failed
        };
        State state = State::Done;
        std::size_t count = 0; // bytes taken by a send
        int error = 0;         // the system's code when Failed
    };

    // What the sending side knows of the bytes it has written.
    enum class Delivery
    {
        Acknowledged, // the peer's TCP has acknowledged every one
        Waiting,      // some are not acknowledged yet
        Unknown,      // the system does not say: handed over is all there is to know
        Failed        // the connection ended first (reset, or the system gave up)
    };

    virtual ~TcpSocket() = default;

    // Opens the socket and starts connecting; Pending while the system is
    // still at it (then a wait and PendingError() say how it ended).
    virtual Step StartConnect(const HostAddress& address, std::uint16_t port) = 0;
    // The error a connection that was pending ended with; 0 once connected.
    virtual int PendingError() = 0;
    // Once connected, before the first byte: the system is to give up on
    // bytes that stay unacknowledged for `limit`.
    virtual void GiveUpAfter(std::chrono::milliseconds limit) = 0;
    // Hands over what the system takes now; Pending when it takes nothing yet.
    // A peer that has gone raises no signal.
    virtual Step SendSome(const char* data, std::size_t size) = 0;
    // Whether the peer's TCP has acknowledged the `written` bytes handed
    // over since GiveUpAfter(); with Failed, `error` says why.
    virtual Delivery Acknowledged(std::size_t written, int& error) = 0;
    // Shuts down the sending side, so the peer sees the end of the stream,
    // then releases the socket.
    virtual void Close() = 0;
};

// Makes the sockets of one send and waits on them.
class SocketLayer
{
public:
    using Clock = std::chrono::steady_clock;
    enum class Wait
    {
        Ready,
        TimedOut,
        Cancelled,
        Failed // `ready`'s socket reported an error
    };

    virtual ~SocketLayer() = default;

    virtual std::unique_ptr<TcpSocket> NewSocket() = 0;
    // Waits until one of `waiting` can be written to (or its connect has
    // ended: `ready` says which), `deadline` passes, or `cancelled` is set
    // and Wake() is called.
    virtual Wait WaitUntilWritable(const std::vector<TcpSocket*>& waiting,
                                   Clock::time_point deadline, const std::atomic<bool>& cancelled,
                                   std::size_t& ready)
        = 0;
    // Waits until `until` with nothing to watch; ends early like a wait.
    virtual Wait Pause(Clock::time_point until, const std::atomic<bool>& cancelled) = 0;
    // Ends a wait under way on another thread. Safe from any thread.
    virtual void Wake() = 0;

    // A system error in the terms every front end uses, and in words.
    virtual SendOutcome ConnectOutcome(int error) const = 0;
    virtual std::string ErrorText(int error) const = 0;
};

// The system's own sockets.
std::unique_ptr<SocketLayer> SystemSockets();
// The system's words for its error code `error` (strerror, FormatMessage).
std::string SystemErrorText(int error);
