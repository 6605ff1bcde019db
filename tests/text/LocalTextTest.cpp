#include "LocalText.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
// Switches the C library's character set for one test.
class LocaleScope
{
public:
    // A null name only queries the locale. The result is copied because a later setlocale call may
    // overwrite the string it points to.
    explicit LocaleScope(const char* name) : previous(std::setlocale(LC_CTYPE, nullptr))
    {
        // For an unknown locale setlocale returns null and changes nothing, so a test must check
        // `available` before relying on the encoding.
        available = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_CTYPE, previous.c_str()); }
    bool available;

private:
    std::string previous;
};

struct EncodeCase
{
    const char* name;
    std::wstring text;
    std::size_t maxBytes;
    std::string bytes;
    // Counts source characters, not output bytes: "a\r\nb" gives 3 bytes but uses 4.
    std::size_t charactersUsed;
};

TEST(LocalText, Utf8LocaleEncodesLineBreaksAndCutsOnlyBetweenCharacters)
{
    LocaleScope utf8("C.UTF-8");
    ASSERT_TRUE(utf8.available);
    const auto npos = std::string::npos;
    const EncodeCase cases[] = {
        {"plain", L"Hello", npos, "Hello", 5},
        {"lf", L"a\nb", npos, "a\nb", 3},
        {"crlf_is_one_byte", L"a\r\nb", npos, "a\nb", 4},
        {"lone_cr_is_lf", L"a\rb", npos, "a\nb", 3},
        {"two_byte_letter", L"caf\u00E9", npos, "caf\xC3\xA9", 4},
        {"cut_before_straddling_letter", L"ab\u00E9", 3, "ab", 2},
        {"cut_after_whole_letter", L"ab\u00E9z", 4, "ab\xC3\xA9", 3},
        {"crlf_kept_whole", L"ab\r\ncd", 3, "ab\n", 4},
        {"nothing_fits", L"abc", 0, "", 0},
        {"zero_character", std::wstring(L"a\0b", 3), npos, "a?b", 3},
        {"four_byte_char", L"\U0001F600!", npos, "\xF0\x9F\x98\x80!", 2},
        // Wide values that are no character: the C library would write 4 to 6 bytes.
        {"above_10FFFF", {L'a', wchar_t(0x110000), L'b'}, npos, "a?b", 3},
        {"far_beyond_unicode", {L'a', wchar_t(0x7FFFFFFF), L'b'}, npos, "a?b", 3},
        {"surrogate", {L'a', wchar_t(0xD800), L'b'}, npos, "a?b", 3},
    };
    for (const EncodeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LocalBytes result = ToLocalBytes(c.text, c.maxBytes);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(result.charactersUsed, c.charactersUsed);
    }
}

TEST(LocalText, UnrepresentableCharactersBecomeQuestionMarksNotNothing)
{
    LocaleScope ascii("C");
    const LocalBytes result = ToLocalBytes(L"na\u00EFve \u20AC5");
    EXPECT_EQ(result.bytes, "na?ve ?5");
    EXPECT_EQ(result.charactersUsed, 8u);

    // The C library writes zero bytes for a tag character here (found by the
    // notice text fuzzer): it must still show up as one '?'.
    const std::wstring tagged = L"a\U000E0041b";
    EXPECT_EQ(ToLocalBytes(tagged).bytes, "a?b");
    // The 'a' fills the limit of 1. A tag that took no bytes would still fit behind it and raise
    // the count to 2.
    EXPECT_EQ(ToLocalBytes(tagged, 1).charactersUsed, 1u);
}

// A value that must mean what was given: each character as its own bytes, or
// nothing where a '?' would stand in.
TEST(LocalText, ExactBytesOrNone)
{
    {
        LocaleScope ascii("C");
        EXPECT_EQ(ToLocalBytesExactly(L"host.example"), "host.example");
        EXPECT_EQ(ToLocalBytesExactly(L"a?b"), "a?b");
        EXPECT_EQ(ToLocalBytesExactly(L"na\u00EFve"), std::nullopt);
        EXPECT_EQ(ToLocalBytesExactly(L"a\U000E0041b"), std::nullopt);
    }
    LocaleScope utf8("C.UTF-8");
    EXPECT_EQ(ToLocalBytesExactly(L"caf\u00E9"), "caf\xC3\xA9");
    EXPECT_EQ(ToLocalBytesExactly(L"a\r\nb"), "a\r\nb"); // line breaks as they are
}

TEST(LocalText, DecodesForDisplayAndMarksBadBytes)
{
    LocaleScope utf8("C.UTF-8");
    EXPECT_EQ(FromLocalBytes("10.0.0.1"), L"10.0.0.1");
    EXPECT_EQ(FromLocalBytes("h\xC3\xA9"), L"h\u00E9");
    // The literal is split because a hex escape takes in every hex digit after it, and 'b' is one.
    EXPECT_EQ(FromLocalBytes("a\xFF"
                             "b"),
              L"a\xFFFD"
              L"b");
}

// Every form that is no character decodes byte by byte, each byte its own
// replacement, as a lone bad byte does.
TEST(LocalText, FormsThatAreNoCharacterDecodeAsBadBytes)
{
    LocaleScope utf8("C.UTF-8");
    const struct
    {
        const char* name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"five_byte_form",
         "a\xF8\x88\x80\x80\x80"
         "b",
         L"a?????b"},
        {"six_byte_form",
         "a\xFC\x84\x80\x80\x80\x80"
         "b",
         L"a??????b"},
        {"above_10FFFF",
         "a\xF4\x90\x80\x80"
         "b",
         L"a????b"},
        {"surrogate",
         "a\xED\xA0\x80"
         "b",
         L"a???b"},
        {"overlong",
         "a\xC0\xAF"
         "b",
         L"a??b"},
        {"last_character",
         "a\xF4\x8F\xBF\xBF"
         "b",
         L"a\U0010FFFF"
         L"b"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Passing '?' makes the replacements countable: five bad bytes must give five marks, while
        // the valid four-byte U+10FFFF gives one character.
        EXPECT_EQ(FromLocalBytes(c.bytes, L'?'), c.text);
    }
}
} // namespace
