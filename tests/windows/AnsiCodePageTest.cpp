// Text to local bytes on Windows: the local encoding is the ANSI code page,
// which wine takes from the environment's locale (en_US: 1252, ru_RU: 1251,
// ja_JP: 932). ctest runs these under each of them.
#include "LocalText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace
{
struct EncodeCase
{
    const char* name;
    const wchar_t* text;
    std::size_t maxBytes;
    std::string bytes;
    std::size_t charactersUsed; // in UTF-16 units, as the window's text counts them
};

void ExpectCases(std::initializer_list<EncodeCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LocalBytes result = ToLocalBytes(c.text, c.maxBytes);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(result.charactersUsed, c.charactersUsed);
    }
}

const std::size_t all = std::string::npos;

// What every code page does alike: line breaks, characters beyond U+FFFF
// (one '?' for the pair of UTF-16 units, never cut between them), a lone
// half of a pair, and the zero character, which would end the notice early.
TEST(AnsiCodePage, LineBreaksAndCharactersBeyondTheBasicPlane)
{
    ExpectCases({
        {"crlf_is_one_byte", L"a\r\nb", all, "a\nb", 4},
        {"lone_cr", L"a\rb", all, "a\nb", 3},
        {"emoji_is_one_question_mark", L"x\U0001F600y", all, "x?y", 4},
        {"cut_before_the_pair", L"ab\U0001F600", 2, "ab", 2},
        {"pair_fits_whole", L"ab\U0001F600", 3, "ab?", 4},
        {"lone_high_surrogate",
         L"a\xD83D"
         L"b",
         all, "a?b", 3},
        {"lone_low_surrogate",
         L"a\xDE00"
         L"b",
         all, "a?b", 3},
    });
    EXPECT_EQ(ToLocalBytes(std::wstring_view(L"a\0b", 3)).bytes, "a?b");
}

// The cases below skip under every other code page: ctest names the one the
// locale must give, so that a locale wine does not follow skips nothing unseen.
TEST(AnsiCodePage, IsTheOneTheLocaleGives)
{
    const char* expected = std::getenv("VOKRA_ANSI_CODE_PAGE");
    if (!expected)
        GTEST_SKIP() << "no code page named (VOKRA_ANSI_CODE_PAGE)";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected))) << std::getenv("LC_ALL");
}

TEST(AnsiCodePage, WesternEuropean1252HasNoBestFit)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "ANSI code page is " << GetACP();
    ExpectCases({
        {"e_acute", L"caf\u00E9", all, "caf\xE9", 4},
        {"euro", L"\u20AC5", all,
         "\x80"
         "5",
         2},
        // Best-fit would send an 'a' and an 'L' the user never typed.
        {"a_macron", L"\u0101", all, "?", 1},
        {"l_stroke", L"\u0141", all, "?", 1},
        {"cyrillic", L"\u0416", all, "?", 1},
    });
}

TEST(AnsiCodePage, Cyrillic1251)
{
    if (GetACP() != 1251)
        GTEST_SKIP() << "ANSI code page is " << GetACP();
    ExpectCases({
        {"zhe", L"\u0416", all, "\xC6", 1},
        {"e_acute_is_missing", L"\u00E9", all, "?", 1},
    });
}

TEST(AnsiCodePage, Japanese932KeepsDoubleByteCharactersWhole)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "ANSI code page is " << GetACP();
    ExpectCases({
        {"hiragana_a", L"\u3042", all, "\x82\xA0", 1},
        {"cut_before_a_double_byte", L"ab\u3042", 3, "ab", 2},
        {"halfwidth_katakana_is_one_byte", L"\uFF71", all, "\xB1", 1},
        {"e_acute_is_missing", L"\u00E9", all, "?", 1},
    });
}

// A value that must mean what was given (the installer's host name): each
// character as its own bytes, or none at all where a '?' or a best fit would
// stand in.
TEST(AnsiCodePage, ExactBytesOrNone)
{
    struct ExactCase
    {
        UINT codePage; // 0: every code page
        const wchar_t* text;
        std::optional<std::string> bytes;
    };
    const ExactCase cases[] = {
        {0, L"host.example", "host.example"},
        {0, L"a?b", "a?b"}, // a question mark of its own is kept
        {0, L"a\r\nb\tc", "a\r\nb\tc"},
        {0, L"x\U0001F600", std::nullopt},
        {0,
         L"a\xD83D"
         L"b",
         std::nullopt},
        {1252, L"caf\u00E9", "caf\xE9"},
        {1252, L"\u0101", std::nullopt}, // no best-fit 'a'
        {1252, L"\u03A9mega", std::nullopt},
        {1251, L"\u0416", "\xC6"},
        {1251, L"caf\u00E9", std::nullopt},
        {932, L"\u3042", "\x82\xA0"},
        {932, L"caf\u00E9", std::nullopt},
    };
    for (const auto& c : cases)
    {
        if (c.codePage != 0 && c.codePage != GetACP())
            continue;
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(ToLocalBytesExactly(c.text), c.bytes);
    }
}
} // namespace
