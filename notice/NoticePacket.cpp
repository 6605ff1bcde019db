#include "NoticePacket.h"

std::optional<std::string> BuildNoticePacket(const std::string& message)
{
    if (message.size() > MaxNoticeLength)
        return std::nullopt;
    const std::size_t total = NoticePacketLength(message.size());

    std::string packet;
    packet.reserve(total);
    packet += static_cast<char>(static_cast<unsigned char>(total));
    packet += '\0'; // the length's high byte is always written as zero
    packet += static_cast<char>(NoticeCommandCode & 0xFF);
    packet += static_cast<char>((NoticeCommandCode >> 8) & 0xFF);
    packet += message;
    packet += '\0';
    return packet;
}
