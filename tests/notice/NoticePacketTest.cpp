#include "NoticePacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct PacketCase
{
    const char* name;
    std::string message;
    std::vector<unsigned char> expectedStart; // the whole packet when short
    std::size_t expectedLength;
};

// Unsigned bytes let 0xE9 compare equal to the table's value even where plain char is signed.
std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(NoticePacket, LaysOutHeaderTextAndTerminator)
{
    const PacketCase cases[] = {
        {"empty", "", {0x05, 0x00, 0x0B, 0x00, 0x00}, 5},
        {"hello", "Hello", {0x0A, 0x00, 0x0B, 0x00, 'H', 'e', 'l', 'l', 'o', 0x00}, 10},
        {"123_bytes_length_byte_unsigned",
         std::string(123, 'x'),
         {0x80, 0x00, 0x0B, 0x00, 'x'},
         128},
        {"125_bytes", std::string(125, 'y'), {0x82, 0x00, 0x0B, 0x00, 'y'}, 130},
        {"two_lines", "a\nb", {0x08, 0x00, 0x0B, 0x00, 'a', 0x0A, 'b', 0x00}, 8},
        {"high_byte_unchanged", "caf\xE9", {0x09, 0x00, 0x0B, 0x00, 'c', 'a', 'f', 0xE9, 0x00}, 9},
    };
    for (const PacketCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> packet = Bytes(BuildNoticePacket(c.message).value());
        ASSERT_EQ(packet.size(), c.expectedLength);
        EXPECT_TRUE(std::equal(c.expectedStart.begin(), c.expectedStart.end(), packet.begin()));
        EXPECT_EQ(std::string(packet.begin() + 4, packet.end() - 1), c.message);
        EXPECT_EQ(packet.back(), 0x00);
    }
}

TEST(NoticePacket, RefusesWhatTheHeaderCannotHold)
{
    // The length byte would wrap past 250 bytes: no front end may build such a header.
    for (const std::size_t length : {126u, 250u, 251u, 300u})
    {
        SCOPED_TRACE(length);
        EXPECT_FALSE(BuildNoticePacket(std::string(length, 'z')).has_value());
    }
    EXPECT_TRUE(BuildNoticePacket(std::string(MaxNoticeLength, 'z')).has_value());
}
} // namespace
