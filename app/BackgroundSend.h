#pragma once

#include "NoticeConnection.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// One send that never holds up the thread that makes it: what can be done
// without waiting (a dotted address nearby, loopback above all) is done at
// once in the constructor; anything that has to wait (a name lookup, a slow
// connection) goes on on a short-lived worker thread, so the window's event
// loop keeps turning. The connection stays open until CloseConnection(), for
// the result box to be shown while the server still holds it.
class BackgroundSend
{
public:
    // `finished` is called on the worker thread once the result is in, if
    // there is a worker at all; it must only wake the waiting thread up.
    BackgroundSend(std::string host, std::uint32_t port, std::string packet,
                   std::chrono::seconds waitLimit, std::function<void()> finished);
    // Cancels a send still under way and waits for the worker, which then
    // ends at once (a name lookup that hangs is left behind on its own).
    ~BackgroundSend();
    BackgroundSend(const BackgroundSend&) = delete;
    BackgroundSend& operator=(const BackgroundSend&) = delete;

    bool IsFinished() const;
    // Only once IsFinished().
    SendResult Result() const;

    // Safe from the thread that made it while the worker runs.
    void Cancel();
    void CloseConnection();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
    std::thread worker;
};
