// vokra-notice-listener: a tiny loopback listener that prints every notice it
// receives, so a newcomer can watch notices arrive and tests and scripts have
// a real receiver to send to. POSIX sockets only, one connection at a time.
// This file is the loop; its parts are in the files it includes.

#include "ConnectionReport.h"
#include "Deadline.h"
#include "ListenerCommandLine.h"
#include "LocalText.h"
#include "LoopbackSocket.h"
#include "PacketStream.h"
#include "StopSignals.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace vokra::demo;

namespace
{
using Clock = std::chrono::steady_clock;

Clock::duration ToDuration(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

struct LoopEnd
{
    unsigned long handled = 0;
    const char* reason = nullptr; // why it stopped by itself; nullptr for a signal or an error
    int exitCode = 0;
};

// Takes one connection at a time and reports it, until a limit is reached,
// a stop signal arrives, or the system fails.
LoopEnd AcceptConnections(int listenFd, const ListenerOptions& options,
                          std::optional<Clock::time_point> deadline)
{
    const Clock::duration idle = ToDuration(options.idleSeconds);

    LoopEnd end;
    for (;;)
    {
        if (options.maxConnections && end.handled >= *options.maxConnections)
        {
            end.reason = "--max-connections reached";
            return end;
        }
        if (deadline && Clock::now() >= *deadline)
        {
            end.reason = "--timeout reached";
            return end;
        }
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
        const int ready = poll(fds, 2, deadline ? MillisecondsUntil(*deadline) : -1);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "%s: poll: %s\n", ListenerName, std::strerror(errno));
            end.exitCode = ExitRuntimeError;
            return end;
        }
        if (fds[1].revents != 0)
            return end;
        if (fds[0].revents == 0)
            continue;

        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const int fd = accept(listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLength);
        if (fd < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED
                || errno == EPROTO)
                continue;
            std::fprintf(stderr, "%s: accept: %s\n", ListenerName, std::strerror(errno));
            end.exitCode = ExitRuntimeError;
            return end;
        }
        ++end.handled;
        const ConnectionRead read = ReadConnection(fd, idle, deadline, StopSignalDescriptor());
        close(fd);
        EmitLine("#" + std::to_string(end.handled) + " from " + FormatEndpoint(peer) + ": "
                 + ReportConnection(read, options.idleSeconds));
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Notices are shown in the terminal's encoding, as the sender wrote them.
    UseLocalEncoding();
    const ParsedListenerCommandLine parsed = ParseListenerCommandLine(argc, argv);
    if (parsed.action == ParsedListenerCommandLine::Action::UsageError)
    {
        PrintUsageError(parsed.error);
        return ExitUsage;
    }
    if (parsed.action == ParsedListenerCommandLine::Action::Help)
    {
        std::fputs(ListenerUsageText().c_str(), stdout);
        return 0;
    }
    const ListenerOptions& options = parsed.options;
    std::string hostError;
    const std::optional<in_addr> host = LoopbackAddress(options.host, hostError);
    if (!host)
    {
        PrintUsageError(hostError);
        return ExitUsage;
    }

    if (!CatchStopSignals())
    {
        std::fprintf(stderr, "%s: cannot set up signal handling: %s\n", ListenerName,
                     std::strerror(errno));
        return ExitRuntimeError;
    }

    // --timeout counts from start, before any connection.
    std::optional<Clock::time_point> deadline;
    if (options.timeoutSeconds)
        deadline = Clock::now() + ToDuration(*options.timeoutSeconds);

    sockaddr_in bound{};
    const int listenFd = OpenListener(*host, options.port, bound);
    if (listenFd < 0)
        return ExitRuntimeError;
    if (!options.portFile.empty() && !WritePortFile(options.portFile, ntohs(bound.sin_port)))
    {
        close(listenFd);
        return ExitRuntimeError;
    }
    EmitLine("listening on " + FormatEndpoint(bound));

    LoopEnd end = AcceptConnections(listenFd, options, deadline);
    close(listenFd);

    if (StopSignalReceived() != 0)
        end.reason = StopSignalReceived() == SIGINT ? "interrupted" : "terminated";
    if (end.reason != nullptr)
        std::fprintf(stderr, "%s: stopping after %lu connection%s (%s)\n", ListenerName,
                     end.handled, end.handled == 1 ? "" : "s", end.reason);
    return end.exitCode;
}
