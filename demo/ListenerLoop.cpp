#include "ListenerLoop.h"

#include "ConnectionReport.h"
#include "Deadline.h"
#include "LoopbackSocket.h"
#include "PacketStream.h"
#include "StopSignals.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vokra::demo
{
namespace
{
using Clock = std::chrono::steady_clock;

Clock::duration ToDuration(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// How long accepting rests when the process is out of descriptors, so that a
// full table does not spin the loop.
constexpr auto AcceptPause = std::chrono::milliseconds(100);

struct Connection
{
    unsigned long number = 0;
    std::string from;
    int fd = -1;
    PacketFrame frame;
    Clock::time_point idleUntil;
    bool done = false;
};

class Listener
{
public:
    Listener(int listenFd, const ListenerOptions& options,
             std::optional<Clock::time_point> deadline)
        : listenFd(listenFd),
          options(options),
          deadline(deadline),
          idle(ToDuration(options.idleSeconds))
    {}

    LoopEnd Run()
    {
        for (;;)
        {
            const Clock::time_point now = Clock::now();
            DropIdle(now);
            if (deadline && now >= *deadline)
            {
                EndAll(ReadEnd::ListenerTimeout);
                end.reason = "--timeout reached";
                return end;
            }
            if (AllTaken() && open.empty())
            {
                end.reason = "--max-connections reached";
                return end;
            }
            if (!WaitAndServe(now))
            {
                EndAll(ReadEnd::Stopping);
                return end;
            }
        }
    }

private:
    bool AllTaken() const
    {
        return options.maxConnections && end.handled >= *options.maxConnections;
    }

    bool Accepting(Clock::time_point now) const
    {
        return !AllTaken() && open.size() < MaxOpenConnections && now >= acceptPausedUntil;
    }

    // The next moment something is due without a descriptor waking the loop.
    std::optional<Clock::time_point> NextDue(Clock::time_point now) const
    {
        std::optional<Clock::time_point> due = deadline;
        for (const Connection& connection : open)
            if (!due || connection.idleUntil < *due)
                due = connection.idleUntil;
        if (now < acceptPausedUntil && (!due || acceptPausedUntil < *due))
            due = acceptPausedUntil;
        return due;
    }

    // One wait for whatever comes first; false once the loop must stop (a
    // signal, or an error already said).
    bool WaitAndServe(Clock::time_point now)
    {
        std::vector<pollfd> fds;
        fds.reserve(open.size() + 2);
        fds.push_back({StopSignalDescriptor(), POLLIN, 0});
        fds.push_back({Accepting(now) ? listenFd : -1, POLLIN, 0});
        for (const Connection& connection : open)
            fds.push_back({connection.fd, POLLIN, 0});

        const std::optional<Clock::time_point> due = NextDue(now);
        const int ready = poll(fds.data(), fds.size(), due ? MillisecondsUntil(*due) : -1);
        if (ready < 0)
        {
            if (errno == EINTR)
                return true;
            std::fprintf(stderr, "%s: poll: %s\n", ListenerName, std::strerror(errno));
            end.exitCode = ExitRuntimeError;
            return false;
        }
        if (fds[0].revents != 0)
            return false;
        // The connections first, in the order they came, then the newcomers.
        for (std::size_t i = 0; i < open.size(); ++i)
            if (fds[i + 2].revents != 0)
                Read(open[i]);
        Forget();
        if (fds[1].revents != 0)
            return AcceptWaiting();
        return true;
    }

    void Read(Connection& connection)
    {
        const StreamRead read = ReadArrived(connection.fd, connection.frame);
        // Every byte that arrives restarts the connection's idle time.
        if (read.gotBytes)
            connection.idleUntil = Clock::now() + idle;
        if (read.end)
            Finish(connection, *read.end, read.error);
    }

    // Takes what is in the queue, up to the limits; false on an error that ends the loop.
    bool AcceptWaiting()
    {
        while (Accepting(Clock::now()))
        {
            sockaddr_in peer{};
            socklen_t peerLength = sizeof peer;
            const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLength,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
            {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return true;
                if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                    continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                {
                    // The queue keeps the connection until a descriptor is free.
                    acceptPausedUntil = Clock::now() + AcceptPause;
                    return true;
                }
                std::fprintf(stderr, "%s: accept: %s\n", ListenerName, std::strerror(errno));
                end.exitCode = ExitRuntimeError;
                return false;
            }
            Connection connection;
            connection.number = ++end.handled;
            connection.from = FormatEndpoint(peer);
            connection.fd = fd;
            connection.idleUntil = Clock::now() + idle;
            open.push_back(std::move(connection));
        }
        return true;
    }

    // Those silent for their idle limit, unless the listener's own deadline came first.
    void DropIdle(Clock::time_point now)
    {
        const Clock::time_point limit = deadline ? std::min(now, *deadline) : now;
        for (Connection& connection : open)
            if (connection.idleUntil <= limit)
                Finish(connection, ReadEnd::Idle, 0);
        Forget();
    }

    void EndAll(ReadEnd why)
    {
        for (Connection& connection : open)
            Finish(connection, why, 0);
        Forget();
    }

    void Finish(Connection& connection, ReadEnd why, int error)
    {
        close(connection.fd);
        connection.done = true;
        ConnectionRead read;
        read.end = why;
        read.bytes = connection.frame.Bytes();
        read.error = error;
        EmitLine("#" + std::to_string(connection.number) + " from " + connection.from + ": "
                 + ReportConnection(read, options.idleSeconds));
    }

    void Forget()
    {
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [](const Connection& connection) { return connection.done; }),
                   open.end());
    }

    const int listenFd;
    const ListenerOptions& options;
    const std::optional<Clock::time_point> deadline;
    const Clock::duration idle;
    std::vector<Connection> open;
    Clock::time_point acceptPausedUntil{};
    LoopEnd end;
};
} // namespace

LoopEnd ServeConnections(int listenFd, const ListenerOptions& options,
                         std::optional<Clock::time_point> deadline)
{
    return Listener(listenFd, options, deadline).Run();
}
} // namespace vokra::demo
