#pragma once

#include "HostAddress.h"
#include "SendResult.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The system's own sockets, behind calls that are the same on every platform.
// posix/SystemSocket.cpp and windows/SystemSocket.cpp each implement all of
// it; CMake compiles the one for the platform.

// One non-blocking TCP socket, and the means to end a wait on it from
// another thread.
class SystemSocket
{
public:
    using Clock = std::chrono::steady_clock;
    enum class Wait
    {
        Ready,
        TimedOut,
        Cancelled,
        Failed
    };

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

    SystemSocket();
    ~SystemSocket();
    SystemSocket(const SystemSocket&) = delete;
    SystemSocket& operator=(const SystemSocket&) = delete;

    bool IsOpen() const;
    // Opens the socket and starts connecting; Pending while the system is
    // still at it (then WaitUntilWritable and PendingError say how it ended).
    Step StartConnect(const HostAddress& address, std::uint16_t port);
    // The error a connection that was pending ended with; 0 once connected.
    int PendingError();
    // Hands over what the system takes now; Pending when it takes nothing yet.
    // A peer that has gone raises no signal.
    Step SendSome(const char* data, std::size_t size);
    // Waits until the socket can be written to (or its connect has ended),
    // the deadline passes, or `cancelled` is set and Wake() is called.
    Wait WaitUntilWritable(Clock::time_point deadline, const std::atomic<bool>& cancelled);
    // Ends a WaitUntilWritable() under way on another thread. Safe from any thread.
    void Wake();
    // Shuts down the sending side, so the peer sees the end of the stream,
    // then releases the socket.
    void Close();

    // A failed connect in the terms every front end uses.
    static SendOutcome ConnectOutcome(int error);
    static std::string ErrorText(int error);

private:
    struct Native;
    std::unique_ptr<Native> native;
};
