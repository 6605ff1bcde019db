#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Locales the build made for the tests with localedef, in a folder of its
// own (tests/support/make-locales.sh): a test then depends on neither what
// the host has installed nor what it lacks. Each name is "source.CHARMAP"
// ("zh_HK.BIG5-HKSCS").
class PrivateLocales
{
public:
    PrivateLocales(std::string folder, const std::vector<std::string>& names)
        : folder(std::move(folder))
    {
        for (const std::string& name : names)
            if (!Use(*this, name).available)
                missing += (missing.empty() ? "" : ", ") + name;
    }

    // The locales that are not in the folder, for a skipped test to say;
    // empty when all are there.
    const std::string& Missing() const { return missing; }

    // Makes `name` the C library's character set (LC_CTYPE) for the caller's
    // scope, or says it is not one of these.
    class Use
    {
    public:
        Use(const PrivateLocales& locales, const std::string& name)
            : previous(std::setlocale(LC_CTYPE, nullptr))
        {
            // LOCPATH is read by each setlocale, and hides the system's
            // locales: set only for this one.
            const char* const oldPath = std::getenv("LOCPATH");
            const std::optional<std::string> saved
                = oldPath ? std::optional<std::string>(oldPath) : std::nullopt;
            setenv("LOCPATH", locales.folder.c_str(), 1);
            available = std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
            if (saved)
                setenv("LOCPATH", saved->c_str(), 1);
            else
                unsetenv("LOCPATH");
        }
        ~Use() { std::setlocale(LC_CTYPE, previous.c_str()); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        bool available = false;

    private:
        std::string previous;
    };

private:
    std::string folder;
    std::string missing;
};
