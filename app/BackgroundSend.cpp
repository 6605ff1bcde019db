#include "BackgroundSend.h"

#include <mutex>

struct BackgroundSend::Shared
{
    Shared(std::string host, std::uint32_t port, std::string packet, SendLimits limits)
        : connection(std::move(host), port, std::move(packet), limits)
    {}

    NoticeConnection connection;
    mutable std::mutex mutex;
    bool finished = false;
    SendResult result;
    std::function<void()> finishedCallback;

    void Finish(const SendResult& ended)
    {
        // The callback runs with the mutex held, so the destructor cannot clear it halfway through
        // a call; it must not call IsFinished() or Result(), which lock the same mutex.
        std::lock_guard<std::mutex> lock(mutex);
        result = ended;
        finished = true;
        if (finishedCallback)
            finishedCallback();
    }
};

BackgroundSend::BackgroundSend(std::string host, std::uint32_t port, std::string packet,
                               SendLimits limits, std::function<void()> finished)
    : shared(std::make_shared<Shared>(std::move(host), port, std::move(packet), limits))
{
    shared->finishedCallback = std::move(finished);
    // A thread's start and the wake-up after it take longer than the whole
    // send where nothing has to wait (loopback), and more than the window's
    // budget for a send: that much is done here, and only the rest goes on
    // a worker, on the same connection.
    if (const std::optional<SendResult> ended = shared->connection.SendWithoutWaiting())
    {
        shared->Finish(*ended);
        return;
    }
    worker = std::thread([state = shared] { state->Finish(state->connection.Send()); });
}

BackgroundSend::~BackgroundSend()
{
    {
        // From here on the worker calls nobody back.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->finishedCallback = nullptr;
    }
    // Cancelled before the join, which would otherwise last as long as the send still waits.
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

void BackgroundSend::CloseConnection()
{
    if (IsFinished())
        shared->connection.Close();
}
