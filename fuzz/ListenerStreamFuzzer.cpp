// The demo listener's reading of one connection: the same bytes, however the
// stream is cut into arrivals, give the same report, and nothing past the
// packet's end is read. Each arrival is written to a local socket pair and
// read with the listener's own read until the socket is empty.
//
// Input: one byte n (taken modulo 16), then n bytes giving the sizes of the
// first n arrivals; the rest is the stream, and what the sizes leave of it
// arrives last.

#include "ConnectionReport.h"
#include "PacketStream.h"
#include "Require.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
struct Heard
{
    vokra::demo::ReadEnd end = vokra::demo::ReadEnd::Error;
    std::string report;
    std::string unread; // what the sender wrote that the listener did not read
};

// Reads until the socket is empty or the connection is done; false once it is done.
bool ReadWhatArrived(int fd, vokra::demo::PacketFrame& frame,
                     std::optional<vokra::demo::ReadEnd>& end, std::size_t bound)
{
    for (std::size_t i = 0; i < bound; ++i)
    {
        const vokra::demo::StreamRead read = vokra::demo::ReadArrived(fd, frame);
        Require(!read.end || *read.end != vokra::demo::ReadEnd::Error);
        if (read.end)
        {
            end = read.end;
            return false;
        }
        if (!read.gotBytes)
            return true;
    }
    Require(!"a read that never empties the socket");
    return false;
}

Heard Hear(std::string_view stream, const std::vector<std::size_t>& arrivals)
{
    int pair[2];
    Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) == 0);
    vokra::demo::PacketFrame frame;
    std::optional<vokra::demo::ReadEnd> end;
    const std::size_t bound = stream.size() + 2;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= arrivals.size() && !end; ++i)
    {
        const std::size_t size = i < arrivals.size() ? std::min(arrivals[i], stream.size() - from)
                                                     : stream.size() - from;
        if (size > 0)
            Require(write(pair[1], stream.data() + from, size) == static_cast<ssize_t>(size));
        from += size;
        if (i == arrivals.size())
            shutdown(pair[1], SHUT_WR);
        ReadWhatArrived(pair[0], frame, end, bound);
    }
    Require(end.has_value());
    // A sender may go on past the packet; none of that may be read.
    if (from < stream.size())
        Require(write(pair[1], stream.data() + from, stream.size() - from)
                == static_cast<ssize_t>(stream.size() - from));

    Heard heard;
    heard.end = *end;
    vokra::demo::ConnectionRead read;
    read.end = *end;
    read.bytes = frame.Bytes();
    heard.report = vokra::demo::ReportConnection(read, 10);
    char buffer[4096];
    for (ssize_t got; (got = recv(pair[0], buffer, sizeof buffer, 0)) > 0;)
        heard.unread.append(buffer, static_cast<std::size_t>(got));
    close(pair[0]);
    close(pair[1]);
    // The packet is the stream's start, and what was not read is the rest.
    Require(std::string_view(frame.Bytes()) == stream.substr(0, frame.Bytes().size()));
    Require(frame.Bytes().size() + heard.unread.size() == stream.size());
    return heard;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t count = std::min<std::size_t>(data[0] % 16, size - 1);
    std::vector<std::size_t> arrivals(data + 1, data + 1 + count);
    const std::string_view stream(reinterpret_cast<const char*>(data + 1 + count),
                                  size - 1 - count);

    const Heard cut = Hear(stream, arrivals);
    const Heard whole = Hear(stream, {});
    const Heard bytewise = Hear(stream, std::vector<std::size_t>(15, 1));
    for (const Heard* other : {&whole, &bytewise})
    {
        Require(other->end == cut.end);
        Require(other->report == cut.report);
        Require(other->unread == cut.unread);
    }
    return 0;
}
