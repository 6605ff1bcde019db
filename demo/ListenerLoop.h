#pragma once

#include "ListenerCommandLine.h"

#include <chrono>
#include <optional>

namespace vokra::demo
{
struct LoopEnd
{
    unsigned long handled = 0;    // connections taken
    const char* reason = nullptr; // why it stopped by itself; nullptr for a signal or an error
    int exitCode = 0;
};

// How many connections are read at once; more wait in the listening
// socket's queue until one of these ends.
inline constexpr std::size_t MaxOpenConnections = 256;

// Takes connections as they come and reads them side by side, each with its
// own idle limit, printing one line for each as it ends, until a limit is
// reached, a stop signal arrives, or the system fails.
LoopEnd ServeConnections(int listenFd, const ListenerOptions& options,
                         std::optional<std::chrono::steady_clock::time_point> deadline);
} // namespace vokra::demo
