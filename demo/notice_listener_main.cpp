// vokra-notice-listener: a tiny loopback listener that prints every notice it
// receives, so a newcomer can watch notices arrive and tests and scripts have
// a real receiver to send to. POSIX sockets only; connections are read side
// by side (ListenerLoop.cpp). This file starts and ends it.

#include "ConnectionReport.h"
#include "ListenerCommandLine.h"
#include "LocalText.h"
#include "ListenerLoop.h"
#include "LoopbackSocket.h"
#include "StopSignals.h"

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
        deadline = Clock::now()
                   + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(*options.timeoutSeconds));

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

    LoopEnd end = ServeConnections(listenFd, options, deadline);
    close(listenFd);

    if (StopSignalReceived() != 0)
        end.reason = StopSignalReceived() == SIGINT ? "interrupted" : "terminated";
    if (end.reason != nullptr)
        std::fprintf(stderr, "%s: stopping after %lu connection%s (%s)\n", ListenerName,
                     end.handled, end.handled == 1 ? "" : "s", end.reason);
    return end.exitCode;
}
