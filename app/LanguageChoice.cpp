/*
 * Picks the variable that decides, splits it if it is LANGUAGE, then cleans each entry and
 * collects them in order up to the first English one.
 */
#include "LanguageChoice.h"

#include <algorithm>
#include <cstdlib>

namespace
{
std::string WithoutCodesetOrModifier(const std::string& locale)
{
    return locale.substr(0, locale.find_first_of(".@"));
}

bool IsEnglish(const std::string& language)
{
    return language == "C" || language == "POSIX" || language == "en"
           || language.rfind("en_", 0) == 0;
}

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size())
    {
        // The last item has no colon after it, so npos is cut to the list's size and the next
        // start ends the loop. Empty items are skipped: "de::fr" gives "de" and "fr".
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}
} // namespace

std::vector<std::string>
PreferredLanguages(const std::function<const char*(const char*)>& environment)
{
    std::vector<std::string> asked;
    const char* list = environment("LANGUAGE");
    if (list && *list)
    {
        asked = SplitList(list);
    }
    else
    {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const char* value = environment(variable);
            if (value && *value)
            {
                asked.push_back(value);
                break;
            }
        }
    }

    std::vector<std::string> languages;
    for (const std::string& entry : asked)
    {
        // Stripped before the test, so that "C.UTF-8" counts as "C" and ends the list;
        // "de:en_GB.UTF-8:fr" gives only "de".
        const std::string language = WithoutCodesetOrModifier(entry);
        if (IsEnglish(language))
            break;
        if (!language.empty())
            languages.push_back(language);
    }
    return languages;
}
