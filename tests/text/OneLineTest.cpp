#include "OneLine.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
using namespace std::string_literals;

struct ShownCase
{
    std::string bytes;
    char quote;
    std::string shown;
};

template <std::size_t N>
void ExpectEachShown(const ShownCase (&cases)[N])
{
    for (const ShownCase& c : cases)
    {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(OneLine(c.bytes, c.quote), c.shown);
    }
}

// What every platform and locale agrees on: ASCII.
TEST(OneLine, AsciiControlsAreEscapedAndTheRestKept)
{
    std::string printable;
    for (int c = 0x20; c < 0x7F; ++c)
        printable += static_cast<char>(c);
    const ShownCase cases[] = {
        {"", '\0', ""},
        {printable, '\0', printable},
        {"8\n0", '\0', "8\\n0"},
        {"a\r\nb\tc", '\0', "a\\r\\nb\\tc"},
        {"a\0b"s, '\0', "a\\x00b"},
        {"\x01\x1B[31m\x1F\x7F", '\0', "\\x01\\x1B[31m\\x1F\\x7F"},
        {"\x0B\x0C", '\0', "\\x0B\\x0C"},
        // Unquoted, a backslash is itself (a Windows path reads as written).
        {"C:\\dir\\n.ini", '\0', "C:\\dir\\n.ini"},
        // In quotes, the quote mark and the backslash say they are themselves.
        {"it's a\\b \"q\"", '\'', "it\\'s a\\\\b \"q\""},
        {"say \"\\\"", '"', "say \\\"\\\\\\\""},
        {"it's", '"', "it's"},
    };
    ExpectEachShown(cases);
}

#ifndef _WIN32
class OneLineInLocale : public testing::Test
{
protected:
    void Use(const char* locale) { ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// In the C locale no byte from 0x80 up is a character: each is shown by its value.
TEST_F(OneLineInLocale, CLocaleShowsEveryHighByteAsHex)
{
    Use("C");
    const ShownCase cases[] = {
        {"\x80\xE9\xFF", '\0', "\\x80\\xE9\\xFF"},
        {"caf\xC3\xA9", '"', "caf\\xC3\\xA9"},
    };
    ExpectEachShown(cases);

    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    for (const char c : OneLine(all, '"'))
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "raw byte " << int(static_cast<unsigned char>(c));
}

// Under UTF-8: characters as they are; C1 controls, bytes that do not decode
// and forms that are no character, byte by byte.
TEST_F(OneLineInLocale, Utf8KeepsCharactersAndEscapesTheRest)
{
    Use("C.UTF-8");
    const ShownCase cases[] = {
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80", '\0',
         "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\xC2\x85" "b\xC2\x9B" "c", '\0', "a\\xC2\\x85b\\xC2\\x9Bc"},
        {"a\xFF\xC3", '\0', "a\\xFF\\xC3"},
        {"\xF4\x90\x80\x80\xED\xA0\x80", '\0', "\\xF4\\x90\\x80\\x80\\xED\\xA0\\x80"},
        {"\xC3\xA9\n\"", '"', "\xC3\xA9\\n\\\""},
    };
    ExpectEachShown(cases);
}

#else
// Windows shows messages by characters: bytes from 0x80 up are the caller's to convert.
TEST(OneLine, HighBytesAreKeptForTheCallersConversion)
{
    const ShownCase cases[] = {
        {"caf\xC3\xA9 \xE9\x85", '\'', "caf\xC3\xA9 \xE9\x85"},
    };
    ExpectEachShown(cases);
}
#endif
} // namespace
