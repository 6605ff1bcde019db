#pragma once

#include <string>
#include <utility>

// What a command-line parser returns when the command line is wrong: the
// action says so and the error says why. Parsed is the program's own result
// type, with an Action enumeration holding UsageError.
template <typename Parsed>
Parsed UsageErrorOf(std::string what)
{
    Parsed parsed;
    parsed.action = Parsed::Action::UsageError;
    parsed.error = std::move(what);
    return parsed;
}
