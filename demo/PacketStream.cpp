#include "PacketStream.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace vokra::demo
{
StreamRead ReadArrived(int fd, PacketFrame& frame)
{
    StreamRead result;
    char buffer[4096];
    // The header's 16-bit length bounds what a runaway client can make a
    // connection hold.
    const std::size_t wanted = std::min(frame.Wanted(), sizeof buffer);
    const ssize_t got = recv(fd, buffer, wanted, 0);
    if (got < 0)
    {
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            result.end = ReadEnd::Error;
            result.error = errno;
        }
        return result;
    }
    if (got == 0)
    {
        result.end = ReadEnd::EndOfStream;
        return result;
    }
    result.gotBytes = true;
    frame.Take(std::string_view(buffer, static_cast<std::size_t>(got)));
    // The window keeps its connection open while its result box is up:
    // a notice is reported once its bytes are all there.
    if (frame.Complete())
        result.end = ReadEnd::PacketComplete;
    return result;
}
} // namespace vokra::demo
