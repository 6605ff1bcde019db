#include "PacketStream.h"

#include "Deadline.h"
#include "NoticePacketDecoder.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace vokra::demo
{
ConnectionRead ReadConnection(int fd, std::chrono::steady_clock::duration idle,
                              std::optional<std::chrono::steady_clock::time_point> deadline,
                              int stopFd)
{
    using Clock = std::chrono::steady_clock;
    ConnectionRead result;
    char buffer[4096];
    auto idleUntil = Clock::now() + idle;
    for (;;)
    {
        const bool deadlineFirst = deadline && *deadline <= idleUntil;
        const auto waitUntil = deadlineFirst ? *deadline : idleUntil;
        if (Clock::now() >= waitUntil)
        {
            result.end = deadlineFirst ? ReadEnd::ListenerTimeout : ReadEnd::Idle;
            return result;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, MillisecondsUntil(waitUntil));
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            result.end = ReadEnd::Error;
            result.error = errno;
            return result;
        }
        if (fds[1].revents != 0)
        {
            result.end = ReadEnd::Stopping;
            return result;
        }
        if (fds[0].revents == 0)
            continue; // woke for the time check at the top

        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            result.end = ReadEnd::Error;
            result.error = errno;
            return result;
        }
        if (got == 0)
        {
            result.end = ReadEnd::EndOfStream;
            return result;
        }
        // Reading stops once the packet is complete, so the header's 16-bit
        // length bounds what a runaway client can make this hold.
        result.bytes.append(buffer, static_cast<std::size_t>(got));
        // The window keeps its connection open while its result box is up:
        // a notice is reported once its bytes are all there.
        if (IsPacketComplete(result.bytes))
        {
            result.end = ReadEnd::PacketComplete;
            return result;
        }
        idleUntil = Clock::now() + idle;
    }
}
} // namespace vokra::demo
