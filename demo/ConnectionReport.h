#pragma once

#include "PacketStream.h"

#include <string>

namespace vokra::demo
{
// What a connection carried, as the listener's line about it says:
// the packet decoded, or why it was dropped and the bytes so far.
std::string ReportConnection(const ConnectionRead& read, double idleSeconds);

// Writes `line` to standard output at once: readers sit at the other end of a pipe.
void EmitLine(const std::string& line);
} // namespace vokra::demo
