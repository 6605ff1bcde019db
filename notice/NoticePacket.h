#pragma once

#include <string>

constexpr unsigned MaxNoticeLength = 125;
constexpr unsigned NoticeCommandCode = 11;

// Lays out one notice packet for `message` (local-encoding bytes, n of them):
// total length low byte ((n + 5) mod 256), 0x00, command code 11 as 0x0B
// 0x00, the message bytes unchanged, and a terminating zero byte.
// The result is n + 5 bytes long and costs one allocation.
std::string BuildNoticePacket(const std::string& message);
