#include "OneLine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A host or a path goes into a one-line error message: every control byte,
// DEL among them, is shown as \xHH, and everything else passes untouched.
TEST(OneLine, ControlBytesAreShownAsHexAndTheRestAsItIs)
{
    const std::pair<std::string, std::string> cases[] = {
        {std::string("a\0b", 3), "a\\x00b"},
        {"line\nbreak\r", "line\\x0Abreak\\x0D"},
        {"\x1F\x20", "\\x1F "},
        {"del\x7F", "del\\x7F"},
        {"~\x7F~", "~\\x7F~"},
        // Bytes above DEL are text in the local encoding (UTF-8 "é", Latin-1 "ÿ").
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\x80\xFF", "\x80\xFF"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
    {
        SCOPED_TRACE(shown);
        EXPECT_EQ(OneLine(text), shown);
    }
}
} // namespace
