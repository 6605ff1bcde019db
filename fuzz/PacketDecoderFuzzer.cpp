// The demo listener's judgement of whatever a connection carries: it must
// accept exactly the packets a sender builds, judge a packet once and only
// once its bytes are complete, and its report must stay one printable line,
// in the C locale and in C.UTF-8.

#include "FuzzLocales.h"
#include "LocalText.h"
#include "NoticePacket.h"
#include "NoticePacketDecoder.h"
#include "Require.h"

#include <cstdint>
#include <cwctype>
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

// Every byte decodes, and none of it is a control character.
bool IsOneShowableLine(const std::string& text)
{
    for (const wchar_t c : FromLocalBytes(text, L'\0'))
        if (c == L'\0' || std::iswcntrl(static_cast<wint_t>(c)))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vokra::demo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const DecodedPacket packet = DecodeNoticePacket(bytes);
    Require(packet.receivedBytes == size);
    Require(IsOnePrintableLine(FormatPacketReport(packet, bytes)));
    const locale_t previous = uselocale(TestLocales().utf8);
    Require(IsOneShowableLine(FormatPacketReport(packet, bytes)));
    uselocale(previous);
    // Complete exactly when more bytes could not change the verdict.
    Require(
        IsPacketComplete(bytes)
        == (packet.verdict != PacketVerdict::Truncated && packet.verdict != PacketVerdict::Empty));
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
    const DecodedPacket built = DecodeNoticePacket(BuildNoticePacket(text).value());
    Require(built.verdict == PacketVerdict::Ok);
    Require(built.text == text);
    return 0;
}
