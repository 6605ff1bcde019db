#include "BackgroundSend.h"

#include <mutex>

struct BackgroundSend::Shared
{
    NoticeConnection connection;
    mutable std::mutex mutex;
    bool finished = false;
    SendResult result;
    std::function<void()> finishedCallback;
};

BackgroundSend::BackgroundSend(std::string host, std::uint32_t port, std::string packet,
                               std::chrono::seconds waitLimit, std::function<void()> finished)
    : shared(std::make_shared<Shared>())
{
    // A thread's start and the wake-up after it would take longer than the
    // whole send where nothing has to wait.
    std::size_t written = 0;
    if (const std::optional<SendResult> ended
        = shared->connection.SendWithoutWaiting(host, port, packet, written))
    {
        shared->result = *ended;
        shared->finished = true;
        return;
    }
    packet.erase(0, written);

    shared->finishedCallback = std::move(finished);
    worker = std::thread(
        [state = shared, host = std::move(host), port, packet = std::move(packet), waitLimit] {
            using Clock = NoticeConnection::Clock;
            // The limit bounds the connection and the write each, as the window
            // always has. Connect() carries on with a connection already begun.
            SendResult result = state->connection.Connect(host, port, Clock::now() + waitLimit);
            if (result.Succeeded())
                result = state->connection.WriteAll(packet, Clock::now() + waitLimit);

            std::lock_guard<std::mutex> lock(state->mutex);
            state->result = result;
            state->finished = true;
            if (state->finishedCallback)
                state->finishedCallback();
        });
}

BackgroundSend::~BackgroundSend()
{
    {
        // From here on the worker calls nobody back.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->finishedCallback = nullptr;
    }
    shared->connection.Cancel();
    if (worker.joinable())
        worker.join();
}

bool BackgroundSend::IsFinished() const
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->finished;
}

SendResult BackgroundSend::Result() const
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->result;
}

void BackgroundSend::Cancel() { shared->connection.Cancel(); }

void BackgroundSend::CloseConnection()
{
    // Only after the worker has finished, so the connection is not in use.
    if (IsFinished())
        shared->connection.Close();
}
