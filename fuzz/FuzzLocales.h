#pragma once

#include <cstdlib>
#include <locale.h>

// The two character-type locales the text fuzzers run every input in.
struct FuzzLocales
{
    locale_t c = newlocale(LC_CTYPE_MASK, "C", nullptr);
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
};

// Made once; C.UTF-8 is part of glibc, so its absence is a broken set-up.
inline const FuzzLocales& TestLocales()
{
    static const FuzzLocales locales;
    if (locales.c == nullptr || locales.utf8 == nullptr)
        std::abort();
    return locales;
}

// Runs `check` in each of the two locales, then gives the thread its own back.
template <typename Check>
void InEachLocale(Check check)
{
    const FuzzLocales& locales = TestLocales();
    const locale_t previous = uselocale(locales.c);
    check();
    uselocale(locales.utf8);
    check();
    uselocale(previous);
}
