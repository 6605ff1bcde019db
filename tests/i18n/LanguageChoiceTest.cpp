/*
 * Checks which languages are picked from the environment, using maps in place of the real
 * variables, so the tests neither read nor change the process environment. Choose hands the map to
 * PreferredLanguages as a lookup function, and each table row pairs one environment with the
 * expected list, best choice first.
 */
#include "LanguageChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
struct Case
{
    std::map<std::string, std::string> environment;
    std::vector<std::string> languages;
};

std::vector<std::string> Choose(const std::map<std::string, std::string>& environment)
{
    // Returns null for a missing name, as getenv does. The pointers refer to strings in the map,
    // which outlives the call.
    return PreferredLanguages([&](const char* name) -> const char* {
        const auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    });
}
} // namespace

TEST(LanguageChoiceTest, ReadsTheEnvironmentInGettextsOrder)
{
    const std::vector<Case> cases = {
        {{}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP.UTF-8"}}, {"ja_JP"}},
        // LANGUAGE is a list, and it comes before everything else.
        {{{"LANGUAGE", "pt_BR:pt"}, {"LC_ALL", "de_DE.UTF-8"}}, {"pt_BR", "pt"}},
        {{{"LANGUAGE", "de::fr:"}}, {"de", "fr"}},
        // Set but empty counts as unset.
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "ru_RU.UTF-8"}}, {"ru_RU"}},
        {{{"LANGUAGE", "xx"}, {"LANG", "de_DE.UTF-8"}}, {"xx"}},
        {{{"LANG", "sr_RS.UTF-8@latin"}}, {"sr_RS"}},
        {{{"LANG", "de_DE@euro"}}, {"de_DE"}},
        {{{"LANG", "uk"}}, {"uk"}},
    };
    for (const Case& c : cases)
    {
        std::string shown;
        for (const auto& [name, value] : c.environment)
            shown += name + "=" + value + " ";
        EXPECT_EQ(Choose(c.environment), c.languages) << shown;
    }
}

TEST(LanguageChoiceTest, EnglishAndTheCLocaleEndTheList)
{
    // The list stops at the first English or C entry: fr:en_US:de keeps only fr, and en:de keeps
    // nothing.
    const std::vector<Case> cases = {
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, {}},
        {{{"LANG", "en_GB.UTF-8"}}, {}},
        {{{"LANGUAGE", "en:de"}}, {}},
        {{{"LANGUAGE", "fr:en_US:de"}}, {"fr"}},
    };
    // Needs at least one variable in each row, since begin() of an empty map must not be
    // dereferenced.
    for (const Case& c : cases)
        EXPECT_EQ(Choose(c.environment), c.languages) << c.environment.begin()->second;
}
