#pragma once

#include <wx/socket.h>

#include <cstdint>
#include <string>

// One TCP connection to the notice service, for one notice.
//
// Every wait (connecting, and each wait for the socket to take data) is
// bounded by `waitSeconds`. When called on the GUI thread under a running
// event loop, the toolkit keeps dispatching events during those waits, so
// the caller must expect re-entry and may end a wait early with Interrupt().
class NoticeConnection
{
public:
    static constexpr long DefaultWaitSeconds = 600;

    explicit NoticeConnection(long waitSeconds = DefaultWaitSeconds);

    // Connects to host:port (the port's low 16 bits). Makes no connection at
    // all when the host is empty or its name cannot be resolved: the socket
    // address would otherwise stay the any-address, i.e. this very machine.
    bool Connect(const std::string& host, std::uint32_t port);

    // Hands every byte to the system, writing again after a partial send,
    // until all are gone, the connection fails or the wait runs out.
    bool WriteAll(const std::string& bytes);

    // Shuts down the sending side, so the peer sees the end of the stream,
    // and releases the socket.
    void Close();

    // Ends the current wait at once; the call that waited then fails.
    void Interrupt();

private:
    wxSocketClient socket{wxSOCKET_NONE};
    long waitSeconds;
    bool interrupted = false;
};
