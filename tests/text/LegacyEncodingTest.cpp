// The old multibyte encodings, in locales the test makes itself.

#include "LocalText.h"
#include "PrivateLocales.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class LegacyEncodingTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        locales = std::make_unique<PrivateLocales>(
            VOKRA_TEST_LOCALES,
            std::vector<std::string>{"en_US.ISO-8859-1", "ru_RU.KOI8-R", "ja_JP.EUC-JP",
                                     "zh_CN.GB18030", "zh_TW.BIG5", "zh_HK.BIG5-HKSCS",
                                     "ja_JP.EUC-JISX0213"});
    }
    static void TearDownTestSuite() { locales.reset(); }

    void SetUp() override
    {
        if (!locales->Missing().empty())
            GTEST_SKIP() << "the build made no " << locales->Missing() << " in "
                         << VOKRA_TEST_LOCALES
                         << " (the locales package has localedef and the character maps)";
    }

    static std::unique_ptr<PrivateLocales> locales;
};
std::unique_ptr<PrivateLocales> LegacyEncodingTest::locales;

struct Case
{
    const char* locale;
    std::wstring text;
    std::string bytes;
};

TEST_F(LegacyEncodingTest, TextAndBytesConvertBothWays)
{
    const Case cases[] = {
        {"en_US.ISO-8859-1", L"caf\u00E9", "caf\xE9"},
        {"ru_RU.KOI8-R", L"\u041F\u0440\u0438\u0432\u0435\u0442", "\xF0\xD2\xC9\xD7\xC5\xD4"},
        // Two bytes, a half-width kana after 8E, three bytes after 8F.
        {"ja_JP.EUC-JP", L"\u65E5\u672C\uFF71\u4E02", "\xC6\xFC\xCB\xDC\x8E\xB1\x8F\xB0\xA1"},
        {"zh_CN.GB18030", L"\u4E2D\u20AC\U0001F600", "\xD6\xD0\xA2\xE3\x94\x39\xFC\x36"},
        {"zh_TW.BIG5", L"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},
        // One code for two characters, and the first of such a pair alone:
        // after it, at the end, before a line break, before another.
        {"zh_HK.BIG5-HKSCS", L"x\u00CA\u0304A",
         "x\x88\x62"
         "A"},
        {"zh_HK.BIG5-HKSCS", L"x\u00CAy", "x\x88\x66y"},
        {"zh_HK.BIG5-HKSCS", L"x\u00EA", "x\x88\xA7"},
        {"zh_HK.BIG5-HKSCS", L"\u00EA\n\u00CA", "\x88\xA7\n\x88\x66"},
        {"zh_HK.BIG5-HKSCS", L"\u00CA\u00CA\u030C\u00EA\u0304", "\x88\x66\x88\x64\x88\xA3"},
        {"ja_JP.EUC-JISX0213",
         L"\u304B\u309A"
         L"A\u304B",
         "\xA4\xF7"
         "A\xA4\xAB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale + (": " + testing::PrintToString(c.bytes)));
        PrivateLocales::Use use(*locales, c.locale);
        ASSERT_TRUE(use.available);
        const LocalBytes encoded = ToLocalBytes(c.text);
        EXPECT_EQ(encoded.bytes, c.bytes);
        EXPECT_EQ(encoded.charactersUsed, c.text.size());
        EXPECT_EQ(FromLocalBytes(c.bytes), c.text);
    }
}

TEST_F(LegacyEncodingTest, WhatTheEncodingLacksIsOneQuestionMarkEach)
{
    const Case cases[] = {
        {"en_US.ISO-8859-1", L"5\u20AC", "5?"},
        {"ru_RU.KOI8-R", L"\u00E9t\u00E9", "?t?"},
        // Plain BIG5 has neither the letter nor its pair.
        {"zh_TW.BIG5", L"\u00CA\u0304\u00CAx", "???x"},
        {"zh_HK.BIG5-HKSCS", L"\u00CA\u20AC\u00CA", "\x88\x66?\x88\x66"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale + (": " + testing::PrintToString(c.bytes)));
        PrivateLocales::Use use(*locales, c.locale);
        ASSERT_TRUE(use.available);
        EXPECT_EQ(ToLocalBytes(c.text).bytes, c.bytes);
    }
}

// A cut never splits a character's bytes, nor a pair that has one code.
TEST_F(LegacyEncodingTest, ACutKeepsEachCodeWhole)
{
    const struct
    {
        const char* locale;
        std::wstring text;
        std::size_t maxBytes;
        std::string bytes;
        std::size_t charactersUsed;
    } cases[] = {
        {"ja_JP.EUC-JP", L"a\u4E02", 3, "a", 1},
        {"ja_JP.EUC-JP", L"a\u4E02", 4, "a\x8F\xB0\xA1", 2},
        {"zh_CN.GB18030", L"a\U0001F600", 4, "a", 1},
        {"zh_HK.BIG5-HKSCS", L"x\u00CA\u0304", 2, "x", 1},
        {"zh_HK.BIG5-HKSCS", L"x\u00CA\u0304", 3, "x\x88\x62", 3},
        {"zh_HK.BIG5-HKSCS", L"x\u00CAy", 3, "x\x88\x66", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale + (": " + testing::PrintToString(c.bytes)));
        PrivateLocales::Use use(*locales, c.locale);
        ASSERT_TRUE(use.available);
        const LocalBytes cut = ToLocalBytes(c.text, c.maxBytes);
        EXPECT_EQ(cut.bytes, c.bytes);
        EXPECT_EQ(cut.charactersUsed, c.charactersUsed);
    }
}

// A reader that keeps each character's own bytes (the listener's) gets both
// characters of a pair with the pair's bytes, and the next character after.
TEST_F(LegacyEncodingTest, APairDecodesFromItsBytesAsOne)
{
    PrivateLocales::Use use(*locales, "zh_HK.BIG5-HKSCS");
    ASSERT_TRUE(use.available);
    const std::string bytes = "\x88\x62"
                              "A";
    std::mbstate_t state{};
    const DecodedCharacter pair = DecodeLocalCharacter(bytes, state);
    EXPECT_EQ(pair.character, L'\u00CA');
    EXPECT_EQ(pair.second, L'\u0304');
    EXPECT_EQ(pair.length, 2u);
    const DecodedCharacter next = DecodeLocalCharacter(std::string_view(bytes).substr(2), state);
    EXPECT_EQ(next.character, L'A');
    EXPECT_EQ(next.second, L'\0');
    EXPECT_EQ(next.length, 1u);
}
} // namespace
