#pragma once

// Decoding of one notice packet as the demo listener receives it: the bytes
// of one connection, up to the end of the packet or of the stream. Pure
// functions, no I/O, so the listener's judgement of a packet can be tested
// without sockets.

#include "NoticePacket.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vokra::demo
{

enum class PacketVerdict
{
    Ok,
    Empty,     // the connection carried no bytes at all
    Truncated, // header incomplete, or fewer bytes than the length field says
    WrongLength, // length field disagrees with the bytes judged (more of them, or an impossible value)
    WrongCommand,      // command code is not the notice code
    MissingTerminator, // last byte is not zero
    ZeroInText,        // a zero byte before the terminator
    TextTooLong,       // well-formed, but longer than any sender may produce
};

struct DecodedPacket
{
    PacketVerdict verdict = PacketVerdict::Empty;
    std::size_t receivedBytes = 0;
    // Filled in as far as the bytes go, whatever the verdict, so a report
    // can say what the header claimed.
    std::optional<std::uint16_t> lengthField;
    std::optional<std::uint16_t> commandCode;
    // The message bytes without the terminator; set only when the verdict is Ok.
    std::string text;
    // Packet offset of the first stray zero byte; meaningful for ZeroInText only.
    std::size_t zeroByteOffset = 0;
};

DecodedPacket DecodeNoticePacket(std::string_view bytes);

// How many bytes past `start`, the first bytes of a connection, the packet
// still needs before it can be judged without waiting for the end of the
// stream: the rest of the header, then the rest of what its length says.
// 0 once they are all there, or once the length is one no packet can have.
std::size_t PacketBytesWanted(std::string_view start);

// Short stable name of a verdict ("ok", "missing terminator", ...), for
// scripts that match on it.
const char* VerdictName(PacketVerdict verdict);

// The verdict name plus what was wrong, e.g. "wrong length: field says 10".
std::string DescribeVerdict(const DecodedPacket& packet);

// Bytes as upper-case hex pairs separated by spaces; past maxBytes the rest
// is summarised as "... (+N more)" so a huge connection stays one short line.
std::string HexDump(std::string_view bytes, std::size_t maxBytes);

// How many bytes a report shows in hex: any packet a sender can build fits.
inline constexpr std::size_t ReportHexBytes = 160;

// One-line summary of a decoded connection, without the "#N from ..." prefix:
//   notice (10 bytes, code 11): "Hello"
//   malformed packet (missing terminator): 7 bytes: 07 00 0B 00 41 42 43
std::string FormatPacketReport(const DecodedPacket& packet, std::string_view bytes);

} // namespace vokra::demo
