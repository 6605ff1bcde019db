#pragma once

#include "NoticeConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// One send that never holds up the thread that makes it: what can be done
// without waiting (an address written out nearby, loopback above all) is done
// at once in the constructor; anything that has to wait (a name lookup, a
// slow connection, an acknowledgement on its way) goes on with the same
// connection on a short-lived worker thread. The connection stays open until
// CloseConnection(), for the result to be shown while the server still holds
// it.
class BackgroundSend
{
public:
    // `finished` is called once the result is in: on the worker thread if
    // there is one, or else in the constructor. It must only hand the news to
    // the thread that made the send.
    BackgroundSend(std::string host, std::uint32_t port, std::string packet, SendLimits limits,
                   std::function<void()> finished);
    // Cancels a send still under way and waits for the worker, which then
    // ends at once (a name lookup that hangs is left behind on its own).
    ~BackgroundSend();
    BackgroundSend(const BackgroundSend&) = delete;
    BackgroundSend& operator=(const BackgroundSend&) = delete;

    bool IsFinished() const;
    // Only once IsFinished().
    SendResult Result() const;

    // Only once IsFinished(), when the connection is no longer in use.
    void CloseConnection();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
    std::thread worker;
};
