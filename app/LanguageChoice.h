#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The languages the user asks for, most wanted first, read from the
// environment the way gettext reads it: LANGUAGE (a colon-separated list) if
// set, else the first of LC_ALL, LC_MESSAGES and LANG that is set. Neither
// the locale nor any catalogue needs to be installed for this.
//
// Codesets and modifiers are dropped ("de_DE.UTF-8@euro" gives "de_DE"). The
// list stops before the first English, C or POSIX entry: the program speaks
// English without a catalogue, so nothing after it is wanted.
std::vector<std::string>
PreferredLanguages(const std::function<const char*(const char*)>& environment
                   = [](const char* name) { return static_cast<const char*>(std::getenv(name)); });
