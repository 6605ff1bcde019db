#pragma once

#include "TempDir.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Locales a test makes for itself with localedef, from the system's locale
// sources and character maps, in a folder of its own: the test then depends
// on neither what the host has installed nor what it lacks. Each name is
// "source.CHARMAP" ("zh_HK.BIG5-HKSCS": source zh_HK, charmap BIG5-HKSCS).
class PrivateLocales
{
public:
    explicit PrivateLocales(const std::vector<std::string>& names)
    {
        // Side by side: the largest character maps take seconds each.
        std::vector<pid_t> children;
        for (const std::string& name : names)
            children.push_back(StartLocaledef(name));
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            int status = 0;
            const bool ran = children[i] > 0 && waitpid(children[i], &status, 0) == children[i];
            // localedef -c says 1 for warnings; what counts is the locale it wrote.
            if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) > 1
                || !std::filesystem::exists(folder.path / names[i] / "LC_CTYPE"))
                missing += (missing.empty() ? "" : ", ") + names[i];
        }
    }

    // The locales localedef could not make (it or a character map is not
    // installed), for a skipped test to say; empty when all are there.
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
            setenv("LOCPATH", locales.folder.path.c_str(), 1);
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
    pid_t StartLocaledef(const std::string& name) const
    {
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos)
            return -1;
        const std::string source = name.substr(0, dot);
        const std::string charmap = name.substr(dot + 1);
        const std::string output = (folder.path / name).string();
        const char* const argv[]
            = {"localedef", "-c", "-i", source.c_str(), "-f", charmap.c_str(), output.c_str(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        if (posix_spawnp(&child, "localedef", &quiet, nullptr, const_cast<char* const*>(argv), environ)
            != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&quiet);
        return child;
    }

    TempDir folder;
    std::string missing;
};
