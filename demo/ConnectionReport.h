#pragma once

#include <string>

namespace vokra::demo
{
// How reading one connection's packet ended.
enum class ReadEnd
{
    PacketComplete,
    EndOfStream,
    Idle,
    ListenerTimeout,
    Stopping,
    Error
};

struct ConnectionRead
{
    ReadEnd end = ReadEnd::EndOfStream;
    std::string bytes; // the packet's bytes that arrived, never any past its end
    int error = 0;     // the system's code when Error
};

// What a connection carried, as the listener's line about it says:
// the packet decoded, or why it was dropped and the bytes so far.
std::string ReportConnection(const ConnectionRead& read, double idleSeconds);

// Writes `line` to standard output at once: readers sit at the other end of a pipe.
void EmitLine(const std::string& line);
} // namespace vokra::demo
