#include "OptionNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace
{
TEST(OptionNumbers, WholeNumbersAreDigitsUpToTheirLimit)
{
    struct Case
    {
        std::string text;
        unsigned long max;
        std::optional<unsigned long> value;
    };
    // The type's own limit, whatever its width here (32 bits on Windows).
    const std::string largest = std::to_string(ULONG_MAX);
    std::string pastLargest = largest;
    ++pastLargest.back(); // every such limit ends in 5
    const Case cases[] = {
        {"0", 65535, 0},
        {"65535", 65535, 65535},
        {"00080", 65535, 80},
        {"0000000000000000000000", 9, 0},
        {"65536", 65535, std::nullopt},
        {"3", 3, 3},
        {"5", 3, std::nullopt}, // a digit above a small limit
        {largest, ULONG_MAX, ULONG_MAX},
        {pastLargest, ULONG_MAX, std::nullopt},
        {"", 9, std::nullopt},
        {"+1", 9, std::nullopt},
        {" 1", 9, std::nullopt},
        {"1 ", 9, std::nullopt},
        {"0x1", 99, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("'" + c.text + "' up to " + std::to_string(c.max));
        EXPECT_EQ(ParseWholeNumber(c.text, c.max), c.value);
    }
}
} // namespace
