#pragma once

// A socket layer that plays a script instead of the system's sockets, for the
// faults a real loopback peer cannot make: a connect that completes at once,
// sends that take a few bytes at a time, an acknowledgement that never comes
// or a reset after the write.

#include "SocketLayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct SocketScript
{
    enum class Connect
    {
        AtOnce,      // connect() itself succeeds
        AfterAWait,  // in progress, made by the first wait
        Refused      // refused at once
    };
    enum class Ack
    {
        Arrives,     // once every byte is written
        Never,       // the peer's host is silent after the handshake
        Reset,       // the peer resets after the write
        SystemGivesUp, // the system's own limit ends the connection
        Unknown      // the system cannot tell
    };
    Connect connect = Connect::AfterAWait;
    std::size_t takesAtMost = std::numeric_limits<std::size_t>::max(); // bytes per send
    Ack ack = Ack::Arrives;
};

// What the connection handed over, for the test to compare.
struct SocketRecord
{
    std::mutex mutex;
    std::string bytes;
    int sockets = 0;
    bool closed = false;
};

class ScriptedSockets final : public SocketLayer
{
public:
    static constexpr int refusedCode = 1001;
    static constexpr int resetCode = 1002;
    static constexpr int timedOutCode = 1003;

    ScriptedSockets(SocketScript script, std::shared_ptr<SocketRecord> record)
        : script(script),
          record(std::move(record))
    {}

    std::unique_ptr<TcpSocket> NewSocket() override
    {
        std::lock_guard<std::mutex> lock(record->mutex);
        ++record->sockets;
        return std::make_unique<Socket>(script, record);
    }

    Wait WaitUntilWritable(const std::vector<TcpSocket*>& waiting, Clock::time_point,
                           const std::atomic<bool>& cancelled, std::size_t& ready) override
    {
        if (cancelled)
            return Wait::Cancelled;
        ready = 0;
        static_cast<Socket*>(waiting[0])->connected = true;
        return Wait::Ready;
    }

    Wait Pause(Clock::time_point until, const std::atomic<bool>& cancelled) override
    {
        std::this_thread::sleep_until(until);
        return cancelled ? Wait::Cancelled : Wait::TimedOut;
    }

    void Wake() override {}

    SendOutcome ConnectOutcome(int error) const override
    {
        if (error == refusedCode)
            return SendOutcome::Refused;
        if (error == timedOutCode)
            return SendOutcome::TimedOut;
        return SendOutcome::Unreachable;
    }

    std::string ErrorText(int error) const override
    {
        return "scripted error " + std::to_string(error);
    }

private:
    struct Socket final : TcpSocket
    {
        Socket(SocketScript script, std::shared_ptr<SocketRecord> record)
            : script(script),
              record(std::move(record))
        {}

        Step StartConnect(const HostAddress&, std::uint16_t) override
        {
            switch (script.connect)
            {
            case SocketScript::Connect::AtOnce:
                connected = true;
                return {};
            case SocketScript::Connect::AfterAWait:
                return {Step::State::Pending, 0, 0};
            case SocketScript::Connect::Refused:
                break;
            }
            return {Step::State::Failed, 0, refusedCode};
        }
        int PendingError() override { return connected ? 0 : refusedCode; }
        void GiveUpAfter(std::chrono::milliseconds) override {}
        Step SendSome(const char* data, std::size_t size) override
        {
            if (!connected)
                return {Step::State::Failed, 0, resetCode}; // written before it was made
            const std::size_t count = std::min(size, script.takesAtMost);
            std::lock_guard<std::mutex> lock(record->mutex);
            record->bytes.append(data, count);
            return {Step::State::Done, count, 0};
        }
        Delivery Acknowledged(std::size_t written, int& error) override
        {
            switch (script.ack)
            {
            case SocketScript::Ack::Arrives:
            {
                std::lock_guard<std::mutex> lock(record->mutex);
                return record->bytes.size() >= written ? Delivery::Acknowledged
                                                       : Delivery::Waiting;
            }
            case SocketScript::Ack::Never:
                return Delivery::Waiting;
            case SocketScript::Ack::Reset:
                error = resetCode;
                return Delivery::Failed;
            case SocketScript::Ack::SystemGivesUp:
                error = timedOutCode;
                return Delivery::Failed;
            case SocketScript::Ack::Unknown:
                break;
            }
            return Delivery::Unknown;
        }
        void Close() override
        {
            std::lock_guard<std::mutex> lock(record->mutex);
            record->closed = true;
        }

        SocketScript script;
        std::shared_ptr<SocketRecord> record;
        bool connected = false;
    };

    SocketScript script;
    std::shared_ptr<SocketRecord> record;
};
