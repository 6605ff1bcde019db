/*
 * Parses numbers strictly: text that is not wholly a number in range gives nullopt, never a
 * clamped or partial value.
 */
#include "OptionNumbers.h"

#include <cerrno>
#include <cstdlib>

std::optional<unsigned long> ParseWholeNumber(std::string_view text, unsigned long max)
{
    if (text.empty())
        return std::nullopt;
    unsigned long value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<unsigned long>(c - '0');
        // Checked before multiplying, so nothing overflows. With max 255 and value 25, digit 5
        // passes (250 / 10 = 25) and 6 fails (249 / 10 = 24).
        if (digit > max || value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<double> ParseSeconds(const std::string& text, double max)
{
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9'))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // errno catches overflow, and `end` catches trailing text such as "5s".
    if (errno != 0 || *end != '\0' || !(value > 0) || value > max)
        return std::nullopt;
    return value;
}
