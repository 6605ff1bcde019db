/*
 * Puts pairs of host and port through the check, the port parser, the writer and the reader, in
 * that order. A pair the check accepts must come back from the reader unchanged; for a refused
 * pair only the reason is looked at, and nothing is written. The cases are a table, and each runs
 * as a test of its own.
 */
#include "OptionNumbers.h"
#include "SettingsParser.h"
#include "SettingsWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace std::string_literals;

struct WriteCase
{
    // Ends up in the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // A std::string, so that a host can hold a zero byte.
    std::string host;
    std::string port;
    // Empty: accepted; else a piece of the reason given.
    std::string refusal;
};

// GoogleTest finds this by the argument's type and prints the name instead of the bytes of the
// struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class SettingsWriterTest : public testing::TestWithParam<WriteCase>
{};

// Accepted values come back from the reader exactly as given; refused ones
// say why, on one line.
TEST_P(SettingsWriterTest, WritesOnlyWhatTheReaderReadsBack)
{
    const WriteCase& c = GetParam();
    const std::string problem = ServerSettingsProblem(c.host, c.port);
    if (!c.refusal.empty())
    {
        EXPECT_NE(problem.find(c.refusal), std::string::npos) << problem;
        // The zero byte is appended to a std::string because a plain literal would be searched
        // only up to it.
        EXPECT_EQ(problem.find_first_of("\r\n"s + '\0'), std::string::npos) << problem;
        return;
    }
    ASSERT_EQ(problem, "");
    const auto port = ParsePortNumber(c.port);
    // Must stop the test here, as the port is dereferenced below.
    ASSERT_TRUE(port);
    ServerSettings read;
    ASSERT_TRUE(ParseServerSettings(ServerSettingsText(c.host, *port), read));
    EXPECT_EQ(read.serverHost, c.host);
    EXPECT_EQ(read.serverPort, *port);
}

// "b\xFC" and "cher" are separate literals because c is a hex digit and would be read into the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWriterTest,
    testing::Values(WriteCase{"Ipv4", "10.0.0.5", "9000", ""},
                    WriteCase{"Name", "notice.example.org", "65535", ""},
                    WriteCase{"PortZeroAsTheCommandLineTakesIt", "host", "0", ""},
                    WriteCase{"Ipv6", "::1", "1", ""},
                    WriteCase{"BracketsAndHashAreText", "[fe80::1]#;", "80", ""},
                    WriteCase{"LocalEncodingBytes",
                              "b\xFC"
                              "cher",
                              "80", ""},
                    WriteCase{"LooksLikeAKey", "port", "80", ""},
                    WriteCase{"EmptyHost", "", "80", "the host is empty"},
                    WriteCase{"Space", "a b", "80", "holds ' '"},
                    WriteCase{"LeadingSpace", " a", "80", "holds ' '"},
                    WriteCase{"Equals", "a=b", "80", "holds '='"},
                    WriteCase{"Tab", "a\tb", "80", "'a\\tb' holds a line break or other control"},
                    WriteCase{"LineFeedAddsALine", "a\nport=1", "80", "control"},
                    WriteCase{"CarriageReturn", "a\r", "80", "control"},
                    WriteCase{"ZeroByte", "a\0b"s, "80", "control"},
                    WriteCase{"Delete", "a\x7F", "80", "control"},
                    // Every other port text: tests/options/NumberRuleTest.cpp.
                    WriteCase{"PortTooBig", "a", "65536", "not '65536'"},
                    WriteCase{"PortLineBreak", "a", "80\r\n", "not '80\\r\\n'"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });
} // namespace
