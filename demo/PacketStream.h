#pragma once

#include <chrono>
#include <optional>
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
    std::string bytes;
    int error = 0; // the system's code when Error
};

// Reads connection `fd` until its packet is complete or its stream ends, it
// stays silent for `idle`, `deadline` passes, or `stopFd` becomes readable.
ConnectionRead ReadConnection(int fd, std::chrono::steady_clock::duration idle,
                              std::optional<std::chrono::steady_clock::time_point> deadline,
                              int stopFd);
} // namespace vokra::demo
