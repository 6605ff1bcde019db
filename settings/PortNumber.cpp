#include "PortNumber.h"

namespace
{
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

std::uint32_t ParsePortWord(std::string_view word)
{
    constexpr std::uint64_t maxValue = 0xFFFFFFFFu;

    std::size_t i = 0;
    while (i < word.size() && IsCSpace(word[i]))
        ++i;

    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
    {
        negative = word[i] == '-';
        ++i;
    }

    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
    {
        // Once past 32 bits the value stops growing, so the 64-bit sum cannot wrap however many
        // digits follow.
        if (!overflow)
        {
            value = value * 10 + static_cast<std::uint64_t>(word[i] - '0');
            overflow = value > maxValue;
        }
    }

    std::uint32_t result = 0;
    if (overflow)
        result = static_cast<std::uint32_t>(maxValue); // saturates whatever the sign
    else
        result = static_cast<std::uint32_t>(value);
    if (negative && !overflow)
        result = static_cast<std::uint32_t>(0u - result);

    // 70000 gives 4464 and -1 gives 65535; a saturated value also ends as 65535.
    return result & 0xFFFFu;
}
