/*
 * Turns a finished connection read into one line of text, and writes lines to standard output. How
 * the read ended decides whether its bytes are decoded as a packet or reported as dropped with a
 * hex dump.
 */
#include "ConnectionReport.h"

#include "NoticePacketDecoder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vokra::demo
{
namespace
{
std::string FormatSeconds(double seconds)
{
    char buffer[32];
    // Whole seconds are printed in full, since %g would turn 10000000 into 1e+07; 2.5 still comes
    // out as 2.5.
    if (seconds == std::floor(seconds))
        std::snprintf(buffer, sizeof buffer, "%.0f", seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%g", seconds);
    return buffer;
}

std::string DroppedReport(const std::string& reason, const std::string& bytes)
{
    std::string out = "dropped (" + reason + "): " + std::to_string(bytes.size()) + " bytes so far";
    if (!bytes.empty())
        out += ": " + HexDump(bytes, ReportHexBytes);
    return out;
}
} // namespace

std::string ReportConnection(const ConnectionRead& read, double idleSeconds)
{
    switch (read.end)
    {
    // A stream that ended goes to the decoder just as a complete packet does, even if it carried
    // no bytes.
    case ReadEnd::PacketComplete:
    case ReadEnd::EndOfStream:
        return FormatPacketReport(DecodeNoticePacket(read.bytes), read.bytes);
    case ReadEnd::Idle:
        return DroppedReport(
            "idle for " + FormatSeconds(idleSeconds) + " s with the packet incomplete", read.bytes);
    case ReadEnd::ListenerTimeout:
        return DroppedReport("listener timeout reached", read.bytes);
    case ReadEnd::Stopping:
        return DroppedReport("listener stopping", read.bytes);
    case ReadEnd::Error:
        return DroppedReport(std::string("read error: ") + std::strerror(read.error), read.bytes);
    }
    return DroppedReport("unknown", read.bytes);
}

void EmitLine(const std::string& line)
{
    // The length is passed on, so a NUL byte inside the line does not cut it short.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace vokra::demo
