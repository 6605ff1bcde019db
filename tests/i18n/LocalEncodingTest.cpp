#include "LocalText.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
const wchar_t* const eacuteEuro = L"\u00E9\u20AC"; // 'é€'

class LocalEncodingTest : public testing::Test
{
protected:
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }

    static bool Installed(const char* locale)
    {
        // Copied, because the next setlocale call may overwrite the returned string.
        const std::string before = std::setlocale(LC_CTYPE, nullptr);
        const bool installed = std::setlocale(LC_CTYPE, locale) != nullptr;
        std::setlocale(LC_CTYPE, before.c_str());
        return installed;
    }

    ScopedEnvironment environment;
};
} // namespace

TEST(NamesUtf8EncodingTest, ReadsTheCodesetPartOfTheName)
{
    // The codeset lies between the dot and any @, whatever its case.
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "C.UTF-8", "ja_JP.Utf-8@modifier", "x.UTF_8"})
        EXPECT_TRUE(NamesUtf8Encoding(name)) << name;
    for (const char* name : {"", "C", "POSIX", "de_DE", "ru_RU.KOI8-R", "de_DE@euro.UTF-8",
                             "de_DE.ISO-8859-1", "UTF-8", "de.UTF-16"})
        EXPECT_FALSE(NamesUtf8Encoding(name)) << name;
}

// The test's own locales (LOCPATH) hold de_DE.UTF-8, not de_AT.UTF-8.
TEST_F(LocalEncodingTest, AMissingUtf8LocaleStillSendsUtf8Bytes)
{
    ASSERT_FALSE(Installed("de_AT.UTF-8")) << "started without the test's own locales";
    for (const char* variable : {"LANG", "LC_CTYPE", "LC_ALL"})
    {
        environment.OnlyLocale(variable, "de_AT.UTF-8");
        EXPECT_EQ(UseLocalEncoding(), "C.UTF-8") << variable;
        EXPECT_EQ(ToLocalBytes(eacuteEuro).bytes, "\xC3\xA9\xE2\x82\xAC") << variable;
        std::setlocale(LC_CTYPE, "C");
    }
}

TEST_F(LocalEncodingTest, WhatDoesNotNameUtf8StaysPlainC)
{
    ASSERT_FALSE(Installed("de_AT") || Installed("de_AT.UTF-8"))
        << "started without the test's own locales";
    // A missing locale of unknown encoding: no guessing.
    environment.OnlyLocale("LANG", "de_AT");
    EXPECT_EQ(UseLocalEncoding(), "C");
    EXPECT_EQ(ToLocalBytes(eacuteEuro).bytes, "??");

    // An explicit C wins over a UTF-8 LANG, as in the C library.
    environment.OnlyLocale("LANG", "de_DE.UTF-8");
    environment.Set("LC_ALL", "C");
    EXPECT_EQ(UseLocalEncoding(), "C");
    EXPECT_EQ(ToLocalBytes(eacuteEuro).bytes, "??");
}

// When the locale cannot be loaded, the variable the C library would have
// taken says whether the bytes are UTF-8: LC_ALL over LC_CTYPE over LANG,
// an empty one counting as unset. The names are of no language, so no host
// has them.
TEST_F(LocalEncodingTest, TheVariableTheCLibraryWouldTakeSaysWhetherItIsUtf8)
{
    const char* const utf8 = "xx_XX.UTF-8";
    const char* const other = "yy_YY.ISO-8859-15";
    const struct
    {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        const char* locale;
    } cases[] = {
        {utf8, nullptr, other, "C.UTF-8"},
        {other, nullptr, utf8, "C"},
        {utf8, other, nullptr, "C.UTF-8"},
        {other, utf8, nullptr, "C"},
        {nullptr, utf8, other, "C.UTF-8"},
        {nullptr, other, utf8, "C"},
        {other, utf8, utf8, "C"},
        {"", utf8, other, "C.UTF-8"},
        {"", "", utf8, "C.UTF-8"},
        // LC_ALL wins even over a LANG that is installed.
        {other, nullptr, "C.UTF-8", "C"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
                                        << " LC_CTYPE=" << (c.lcCtype ? c.lcCtype : "(unset)")
                                        << " LANG=" << (c.lang ? c.lang : "(unset)"));
        environment.OnlyLocale(nullptr, nullptr);
        environment.Set("LC_ALL", c.lcAll);
        environment.Set("LC_CTYPE", c.lcCtype);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(UseLocalEncoding(), c.locale);
        std::setlocale(LC_CTYPE, "C");
    }
}

TEST_F(LocalEncodingTest, AnInstalledLocaleIsTakenAsItIs)
{
    for (const char* installed : {"C.UTF-8", "de_DE.UTF-8"})
    {
        environment.OnlyLocale("LANG", installed);
        EXPECT_EQ(UseLocalEncoding(), installed);
        EXPECT_EQ(ToLocalBytes(eacuteEuro).bytes, "\xC3\xA9\xE2\x82\xAC") << installed;
    }

    environment.OnlyLocale(nullptr, nullptr);
    EXPECT_EQ(UseLocalEncoding(), "C");
}
