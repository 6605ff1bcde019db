#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The notice packet, defined once for every sender and receiver:
//   offset 0  low byte of the total length ((n + 5) mod 256)
//   offset 1  0x00, the length's high byte, always written as zero
//   offset 2  command code 11, little-endian (0x0B 0x00)
//   offset 4  the n text bytes, unchanged
//   offset 4+n  a terminating zero byte
constexpr std::size_t MaxNoticeLength = 125; // text bytes a notice may carry
constexpr unsigned NoticeCommandCode = 11;
constexpr std::size_t NoticeHeaderLength = 4; // length (2) + command code (2)
constexpr std::size_t NoticeTerminatorLength = 1;

// The length rule: the whole packet for n text bytes.
constexpr std::size_t NoticePacketLength(std::size_t textLength)
{
    return NoticeHeaderLength + textLength + NoticeTerminatorLength;
}

// Lays out one notice packet for `message` (local-encoding bytes, n of them):
// NoticePacketLength(n) bytes, in one allocation. Nothing for a message over
// MaxNoticeLength bytes, whose length the header could not hold: every front
// end keeps to the limit before it gets here, and none can get round it.
std::optional<std::string> BuildNoticePacket(const std::string& message);
