/*
 * Judges the bytes of one connection as a notice packet and puts the outcome into words.
 * DecodeNoticePacket lets Judge stop at the first broken rule and keep the header fields read so
 * far; DescribeVerdict and FormatPacketReport then dereference those optional fields, relying on
 * which ones each verdict guarantees. PacketBytesWanted reads the same length field while the
 * packet is still arriving, so a reader can stop at its end. No state is kept between calls.
 */
#include "NoticePacketDecoder.h"

#include "HexBytes.h"
#include "OneLine.h"

#include <cstdio>

namespace vokra::demo
{

namespace
{

// Bytes arrive in a char buffer; char is signed here, so every byte that
// takes part in arithmetic goes through this first (0x80 must stay 128).
// The packet as every sender lays it out (notice/NoticePacket.h).
constexpr std::size_t HeaderBytes = NoticeHeaderLength;
constexpr std::size_t MinPacketBytes = NoticePacketLength(0);

unsigned ByteAt(std::string_view bytes, std::size_t index)
{
    // Sign-extended, a low byte of 0x80 would turn the 16-bit value into 0xFF80 once ORed in.
    return static_cast<unsigned char>(bytes[index]);
}

// Low byte first: 2C 01 gives 0x2C | 0x100 = 300. The caller must make sure that index + 1 is
// inside the view, as nothing here checks it.
std::uint16_t LittleEndian16(std::string_view bytes, std::size_t index)
{
    return static_cast<std::uint16_t>(ByteAt(bytes, index) | (ByteAt(bytes, index + 1) << 8));
}

// The first rule the bytes break, in the order a reader meets them, filling in
// what could be read on the way; Ok when they break none.
PacketVerdict Judge(std::string_view bytes, DecodedPacket& result)
{
    if (bytes.empty())
        return PacketVerdict::Empty;
    // Read before the header is known to be whole, so two or three bytes still leave a length to
    // report.
    if (bytes.size() >= 2)
        result.lengthField = LittleEndian16(bytes, 0);
    if (bytes.size() < HeaderBytes)
        return PacketVerdict::Truncated;
    result.commandCode = LittleEndian16(bytes, 2);

    const std::size_t declared = *result.lengthField;
    // A length below header + terminator can never describe a packet, even
    // if exactly that many bytes arrived.
    if (declared < MinPacketBytes)
        return PacketVerdict::WrongLength;
    // Both size checks precede the command check, so a cut packet with a foreign code counts as
    // truncated. Past them, size equals the declared length and is at least MinPacketBytes, which
    // keeps back() and the subtraction below in range.
    if (bytes.size() < declared)
        return PacketVerdict::Truncated;
    if (bytes.size() > declared)
        return PacketVerdict::WrongLength;
    if (*result.commandCode != NoticeCommandCode)
        return PacketVerdict::WrongCommand;
    if (bytes.back() != '\0')
        return PacketVerdict::MissingTerminator;

    // Leaves out header and terminator: a 10-byte packet gives substr(4, 5), the five bytes of
    // "Hello".
    const std::string_view text = bytes.substr(HeaderBytes, bytes.size() - MinPacketBytes);
    if (const auto zero = text.find('\0'); zero != std::string_view::npos)
    {
        // find() counts from the start of the text; adding the header makes it a packet offset, so
        // a zero right after the first text byte is at 5.
        result.zeroByteOffset = HeaderBytes + zero;
        return PacketVerdict::ZeroInText;
    }
    if (text.size() > MaxNoticeLength)
        return PacketVerdict::TextTooLong;
    result.text = std::string(text);
    return PacketVerdict::Ok;
}

struct VerdictText
{
    PacketVerdict verdict;
    const char* name;
};

// A verdict without a row here is reported as "unknown".
constexpr VerdictText VerdictNames[] = {
    {PacketVerdict::Ok, "ok"},
    {PacketVerdict::Empty, "empty"},
    {PacketVerdict::Truncated, "truncated"},
    {PacketVerdict::WrongLength, "wrong length"},
    {PacketVerdict::WrongCommand, "wrong command code"},
    {PacketVerdict::MissingTerminator, "missing terminator"},
    {PacketVerdict::ZeroInText, "zero byte inside text"},
    {PacketVerdict::TextTooLong, "text too long"},
};

} // namespace

DecodedPacket DecodeNoticePacket(std::string_view bytes)
{
    DecodedPacket result;
    result.receivedBytes = bytes.size();
    result.verdict = Judge(bytes, result);
    return result;
}

const char* VerdictName(PacketVerdict verdict)
{
    for (const VerdictText& entry : VerdictNames)
        if (entry.verdict == verdict)
            return entry.name;
    return "unknown";
}

std::string DescribeVerdict(const DecodedPacket& packet)
{
    std::string out = VerdictName(packet.verdict);
    switch (packet.verdict)
    {
    case PacketVerdict::Truncated:
        // Judge sets the command code only once the header is whole, so its absence means a short
        // header; when it is present, the length field is too.
        if (!packet.commandCode)
            out += ": header needs " + std::to_string(HeaderBytes) + " bytes";
        else
            out += ": length field says " + std::to_string(*packet.lengthField);
        break;
    case PacketVerdict::WrongLength:
        out += ": length field says " + std::to_string(*packet.lengthField);
        if (*packet.lengthField < MinPacketBytes)
            out += ", below the minimum " + std::to_string(MinPacketBytes);
        break;
    case PacketVerdict::WrongCommand:
        out += ": " + std::to_string(*packet.commandCode) + ", expected "
               + std::to_string(NoticeCommandCode);
        break;
    case PacketVerdict::ZeroInText:
        out += " at offset " + std::to_string(packet.zeroByteOffset);
        break;
    case PacketVerdict::TextTooLong:
        // Cannot wrap below zero, since this verdict is reached only with at least MinPacketBytes
        // received.
        out += ": " + std::to_string(packet.receivedBytes - MinPacketBytes) + " bytes, at most "
               + std::to_string(MaxNoticeLength);
        break;
    case PacketVerdict::Ok:
    case PacketVerdict::Empty:
    case PacketVerdict::MissingTerminator:
        break;
    }
    return out;
}

std::size_t PacketBytesWanted(std::string_view start)
{
    // Asks in two stages, because the length counts only once the header is whole: 2 bytes want 2
    // more, then a header declaring 10 wants 6. Zero does not mean well-formed: a declared length
    // of 3 also ends the wait, and Judge then calls it a wrong length.
    if (start.size() < HeaderBytes)
        return HeaderBytes - start.size();
    const std::size_t declared = LittleEndian16(start, 0);
    // A length below the smallest packet is wrong however many bytes follow.
    if (declared < MinPacketBytes || start.size() >= declared)
        return 0;
    return declared - start.size();
}

std::string HexDump(std::string_view bytes, std::size_t maxBytes)
{
    const std::size_t shown = bytes.size() < maxBytes ? bytes.size() : maxBytes;
    std::string out = HexBytes(bytes.substr(0, shown));
    // With 200 bytes and a limit of 160, the tail reads "(+40 more)".
    if (shown < bytes.size())
        out += " ... (+" + std::to_string(bytes.size() - shown) + " more)";
    return out;
}

// Expects the same bytes the packet was decoded from, as the malformed branch takes its count and
// dump from them rather than from the packet.
std::string FormatPacketReport(const DecodedPacket& packet, std::string_view bytes)
{
    if (packet.verdict == PacketVerdict::Ok)
    {
        return "notice (" + std::to_string(packet.receivedBytes) + " bytes, code "
               + std::to_string(*packet.commandCode) + "): \"" + OneLine(packet.text, '"') + "\"";
    }
    std::string out = "malformed packet (" + DescribeVerdict(packet)
                      + "): " + std::to_string(bytes.size()) + " bytes";
    if (!bytes.empty())
        out += ": " + HexDump(bytes, ReportHexBytes);
    return out;
}

} // namespace vokra::demo
