#include "LocalText.h"

#include <cctype>
#include <clocale>
#include <cstdlib>

namespace
{
// The locale the C library would take for LC_CTYPE from the environment.
std::string CharacterTypeLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "";
}
} // namespace

bool NamesUtf8Encoding(const std::string& localeName)
{
    // language[_territory][.codeset][@modifier]
    const std::size_t dot = localeName.find('.');
    if (dot == std::string::npos || localeName.find('@') < dot)
        return false;
    std::string codeset;
    for (std::size_t i = dot + 1; i < localeName.size() && localeName[i] != '@'; ++i)
    {
        // The C library compares codesets this way too: "UTF-8" is "utf8".
        if (std::isalnum(static_cast<unsigned char>(localeName[i])))
            codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(localeName[i])));
    }
    return codeset == "utf8";
}

std::string UseLocalEncoding()
{
    if (const char* set = std::setlocale(LC_CTYPE, ""))
        return set;
    // Not installed: if it meant UTF-8, C.UTF-8 gives the same bytes.
    if (NamesUtf8Encoding(CharacterTypeLocaleName()))
    {
        if (const char* set = std::setlocale(LC_CTYPE, "C.UTF-8"))
            return set;
    }
    return std::setlocale(LC_CTYPE, nullptr);
}
