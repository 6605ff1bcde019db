// The demo listener's judgement of whatever a connection carries: it must
// accept exactly the packets a sender builds, and its report must stay one
// printable line.

#include "NoticePacket.h"
#include "NoticePacketDecoder.h"
#include "Require.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace
{
bool IsOnePrintableLine(const std::string& text)
{
    for (const char c : text)
    {
        const unsigned byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vokra::demo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const DecodedPacket packet = decodeNoticePacket(bytes);
    Require(packet.receivedBytes == size);
    Require(IsOnePrintableLine(formatPacketReport(packet, bytes)));
    if (packet.verdict == PacketVerdict::Ok)
    {
        // Accepted only what a sender would have built from that text.
        Require(packet.text.size() <= MaxNoticeLength);
        Require(BuildNoticePacket(packet.text) == bytes);
    }

    // And the other way round: every packet a sender builds is accepted as it is.
    std::string text(bytes.substr(0, MaxNoticeLength));
    for (char& c : text)
        if (c == '\0')
            c = '?';
    const DecodedPacket built = decodeNoticePacket(BuildNoticePacket(text));
    Require(built.verdict == PacketVerdict::Ok);
    Require(built.text == text);
    return 0;
}
