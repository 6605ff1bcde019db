/*
 * Checks how input text becomes the bytes of a notice: line breaks are unified, zero and
 * undecodable bytes become question marks, and text over 125 bytes is either refused or cut. The
 * table runs under a UTF-8 locale because decoding depends on it, and the fixture sets the C
 * locale afterwards. The small helpers for final line breaks, joined words and hex output are
 * checked separately.
 */
#include "NoticeMessage.h"

#include "HexBytes.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
class Utf8Locale : public testing::Test
{
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP()
            << "Windows encodes in its ANSI code page (tests/windows/AnsiCodePageTest.cpp)";
#else
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
#endif
    }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

struct MessageCase
{
    const char* name;
    std::string input;
    bool truncate;
    std::string bytes;
    bool tooLong;
    // Counted in bytes after line breaks are converted: crlf_at_the_cut has 127 bytes of input,
    // 126 once converted, keeps 125 and drops 1. A letter is dropped whole, so
    // letter_straddling_the_cut keeps 124 of its 126 bytes and drops 2.
    std::size_t dropped;
};

TEST_F(Utf8Locale, MessagesBecomeWhatTheWindowWouldSend)
{
    const std::string a124(124, 'a');
    const std::string a125(125, 'a');
    const MessageCase cases[] = {
        {"plain", "Hello", false, "Hello", false, 0},
        {"line_breaks", "a\r\nb\rc\nd", false, "a\nb\nc\nd", false, 0},
        {"zero_byte", std::string("a\0b", 3), false, "a?b", false, 0},
        {"undecodable_bytes",
         "a\xFF\xC3"
         "b",
         false, "a??b", false, 0},
        // Forms the C library decodes though they are no character.
        {"five_byte_form",
         "a\xF8\x88\x80\x80\x80"
         "b",
         false, "a?????b", false, 0},
        {"above_10FFFF",
         "a\xF4\x90\x80\x80"
         "b",
         false, "a????b", false, 0},
        {"exactly_125", a125, false, a125, false, 0},
        {"126_refused", a125 + "b", false, a125 + "b", true, 0},
        {"126_cut", a125 + "b", true, a125, false, 1},
        {"letter_straddling_the_cut", a124 + "\xC3\xA9", true, a124, false, 2},
        {"crlf_at_the_cut", a124 + "\r\nz", true, a124 + "\n", false, 1},
    };
    for (const MessageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const NoticeMessage message = MakeNoticeMessage(c.input, c.truncate);
        EXPECT_EQ(message.tooLong, c.tooLong);
        // The bytes of a refused message are not compared, so that column has no effect in
        // 126_refused.
        if (!c.tooLong)
        {
            EXPECT_EQ(message.bytes, c.bytes);
        }
        EXPECT_EQ(message.dropped, c.dropped);
    }
}

TEST(NoticeMessage, OneFinalLineBreakIsDropped)
{
    EXPECT_EQ(WithoutFinalLineBreak("a\n"), "a");
    EXPECT_EQ(WithoutFinalLineBreak("a\r\n"), "a");
    EXPECT_EQ(WithoutFinalLineBreak("a\r"), "a");
    EXPECT_EQ(WithoutFinalLineBreak("a\n\n"), "a\n");
    EXPECT_EQ(WithoutFinalLineBreak("\n"), "");
    EXPECT_EQ(WithoutFinalLineBreak("a"), "a");
    EXPECT_EQ(JoinWords({"a", "b  c", ""}), "a b  c ");
    // The length is passed because the string would otherwise end at the zero byte.
    EXPECT_EQ(HexBytes(std::string("\x0A\0\xFF", 3)), "0A 00 FF");
}
} // namespace
