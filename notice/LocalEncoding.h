#pragma once

#include <string>

// The encoding notices are written in is the C library's character type
// (LC_CTYPE), taken from the user's environment once at start-up.

// Sets LC_CTYPE from the environment. When the environment names a UTF-8
// locale that is not installed here ("de_DE.UTF-8" on a machine with only C),
// uses C.UTF-8 instead: the bytes of every character are the same, where the
// plain C locale would turn all but ASCII into '?'. Returns the locale in effect.
std::string UseLocalEncoding();

// Whether a locale name names the UTF-8 character set: "de_DE.UTF-8",
// "en_US.utf8", "C.UTF-8@euro" do; "de_DE", "ru_RU.KOI8-R" and "C" do not.
bool NamesUtf8Encoding(const std::string& localeName);
