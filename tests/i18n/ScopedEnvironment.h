#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Sets environment variables for a test and puts the old values back after.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // A null value unsets the variable.
    void Set(const std::string& name, const char* value)
    {
        if (!saved.count(name))
        {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

    // Only `name`=`value` among the variables that choose a language or an
    // encoding; the others are unset.
    void OnlyLocale(const char* name, const char* value)
    {
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG"})
            Set(variable, nullptr);
        if (name)
            Set(name, value);
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};
