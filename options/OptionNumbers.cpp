#include "OptionNumbers.h"

namespace
{
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

std::optional<unsigned long> ParseWholeNumber(std::string_view text, unsigned long max)
{
    if (text.empty())
        return std::nullopt;
    unsigned long value = 0;
    for (const char c : text)
    {
        if (!IsDigit(c))
            return std::nullopt;
        const auto digit = static_cast<unsigned long>(c - '0');
        if (digit > max || value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::uint16_t> ParsePortNumber(std::string_view text)
{
    const auto value = ParseWholeNumber(text, 65535);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::optional<double> ParseSeconds(std::string_view text, unsigned long maxSeconds)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::optional<unsigned long> seconds = ParseWholeNumber(whole, maxSeconds);
    if (!seconds)
        return std::nullopt;

    // Milliseconds of the fraction, the rest rounded up: exact, where a
    // binary fraction would make 0.1 a little less or more than itself.
    unsigned long milliseconds = 0;
    if (point != std::string_view::npos)
    {
        const std::string_view fraction = text.substr(point + 1);
        if (fraction.empty())
            return std::nullopt;
        bool rest = false;
        for (std::size_t i = 0; i < fraction.size(); ++i)
        {
            if (!IsDigit(fraction[i]))
                return std::nullopt;
            const auto digit = static_cast<unsigned long>(fraction[i] - '0');
            if (i < 3)
                milliseconds = milliseconds * 10 + digit;
            else
                rest = rest || digit != 0;
        }
        for (std::size_t i = fraction.size(); i < 3; ++i)
            milliseconds *= 10;
        if (rest)
            ++milliseconds; // 1000 at most: 0.9999 is 1 s
    }
    const double value = static_cast<double>(*seconds) + static_cast<double>(milliseconds) / 1000;
    if (!(value > 0) || value > static_cast<double>(maxSeconds))
        return std::nullopt;
    return value;
}

const char* const PortRule = "a whole number from 0 to 65535";

std::string SecondsRule(unsigned long maxSeconds)
{
    return "a number of seconds above 0 (at most " + std::to_string(maxSeconds) + ")";
}

std::string NumberRulesHelp()
{
    // The text starts after the raw string's opening line break.
    return std::string(
#include "NumberRules.def"
               )
        .substr(1);
}
