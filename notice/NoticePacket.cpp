/*
 * Assembles the notice bytes front to back by appending, so the order of the statements is the
 * wire layout.
 */
#include "NoticePacket.h"

std::string BuildNoticePacket(const std::string& message)
{
    const std::size_t total = NoticePacketLength(message.size());

    std::string packet;
    packet.reserve(total);
    // For 5 text bytes the total is 10, written as 0x0A.
    packet += static_cast<char>(static_cast<unsigned char>(total & 0xFF));
    packet += '\0'; // the length's high byte is always written as zero
    packet += static_cast<char>(NoticeCommandCode & 0xFF);
    packet += static_cast<char>((NoticeCommandCode >> 8) & 0xFF);
    packet += message;
    packet += '\0';
    return packet;
}
