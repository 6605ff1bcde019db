/*
 * Pins down the settings format from bytes in memory, without touching files. One table runs whole
 * texts through ParseServerSettings and checks the result, host and port together; a second runs
 * single words through ParsePortWord, whose 16-bit results are the ports a load stores. The
 * remaining tests cover what a table shows badly: a key with no value at the end, how far the
 * parser reads before it gives up, and words much longer than a read buffer. For the reading
 * limit, a ByteSource that never runs dry counts the bytes it has handed out.
 */
#include "PortNumber.h"
#include "SettingsParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using namespace std::string_literals;

struct ParseCase
{
    const char* name;
    // Cases with zero bytes use the s suffix, which keeps the full length of the literal; a plain
    // literal would be cut at its first zero.
    std::string bytes;
    bool loads;
    std::string host;
    std::uint32_t port;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class SettingsParserTest : public testing::TestWithParam<ParseCase>
{};

TEST_P(SettingsParserTest, ReadsAsTheFormatSays)
{
    const ParseCase& c = GetParam();
    ServerSettings settings;
    settings.serverPort = 4242; // stands for "unset": a file with no port leaves it alone

    EXPECT_EQ(ParseServerSettings(c.bytes, settings), c.loads);
    // Host and port are checked after a failed load too, because values read before the failure
    // stay in settings: "host=a" followed by the key "name" returns false but leaves the host as
    // "a".
    EXPECT_EQ(settings.serverHost, c.host);
    EXPECT_EQ(settings.serverPort, c.port);
}

// Must equal the number the test puts in serverPort before parsing. A case that expects it says
// that no port was stored.
constexpr std::uint32_t unset = 4242;

// A line end does not end a key's search for its value. In "host=\nport=7000" the host therefore
// becomes "port", and 7000 then stands where a key is due, which fails the load. The literal
// "a\x04" "b" is split because a hex escape takes in every hex digit that follows, and b is one.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsParserTest,
    testing::Values(
        // Line ends of every kind read the same.
        ParseCase{"crlf", "[Server]\r\nhost=10.0.0.1\r\nport=7000\r\n", true, "10.0.0.1", 7000},
        ParseCase{"lf", "[Server]\nhost=10.0.0.1\nport=7000\n", true, "10.0.0.1", 7000},
        ParseCase{"lone_cr", "[Server]\rhost=10.0.0.1\rport=7000\r", true, "10.0.0.1", 7000},
        ParseCase{"no_final_line_end", "[Server]\nhost=10.0.0.1\nport=7000", true, "10.0.0.1",
                  7000},
        ParseCase{"one_line_body_any_case", "[server]\nHOST myhost PORT 15010", true, "myhost",
                  15010},
        ParseCase{"upper_header", "[SERVER]\nhost=h", true, "h", unset},
        ParseCase{"spaced_equals", "[Server]\nhost = 10.0.0.1\nport\t=\t7000", true, "10.0.0.1",
                  7000},
        ParseCase{"key_and_value_on_own_lines", "[Server]\nhost\n\n10.0.0.1\n", true, "10.0.0.1",
                  unset},
        ParseCase{"blank_lines_and_trailing_space", "[Server]\nhost=a  \n\n\nport=1 \t\r\n\r\n  ",
                  true, "a", 1},
        ParseCase{"last_value_wins", "[Server]\nhost=a\nport=1\nhost=b\nport=2", true, "b", 2},
        ParseCase{"host_case_kept", "[Server]\nhost=MyHost.Example", true, "MyHost.Example", unset},
        ParseCase{"host_without_value_at_end", "[Server]\nport=7000\nhost", true, "", 7000},
        ParseCase{"high_bytes_are_ordinary", "[Server]\nhost=h\xE9t\xFF", true, "h\xE9t\xFF",
                  unset},
        ParseCase{"control_byte_04_is_ordinary",
                  "[Server]\nhost=a\x04"
                  "b\nport=1",
                  true,
                  "a\x04"
                  "b",
                  1},
        ParseCase{"cr_then_other_byte", "[Server]\rhost\rx", true, "x", unset},

        // The header must be exactly "[Server]" (ASCII case aside).
        ParseCase{"header_trailing_space", "[Server] \nhost=a", false, "", unset},
        ParseCase{"header_leading_space", " [Server]\nhost=a", false, "", unset},
        ParseCase{"utf8_bom", "\xEF\xBB\xBF[Server]\nhost=a", false, "", unset},
        ParseCase{"blank_first_line", "\n[Server]\nhost=a", false, "", unset},
        ParseCase{"other_section", "[Client]\nhost=a", false, "", unset},
        ParseCase{"header_only", "[Server]", false, "", unset},
        ParseCase{"header_and_blank_lines", "[Server]\r\n\r\n", false, "", unset},
        ParseCase{"empty_file", "", false, "", unset},

        // Anything but host and port in a key position fails the load.
        ParseCase{"unknown_key_after_host", "[Server]\nhost=a\nname=b", false, "a", unset},
        ParseCase{"comment_line", "[Server]\n; servers\nhost=a", false, "", unset},
        ParseCase{"host_with_space", "[Server]\nhost = my server", false, "my", unset},
        ParseCase{"empty_host_swallows_next_key", "[Server]\nhost=\nport=7000", false, "port",
                  unset},
        ParseCase{"key_prefix", "[Server]\nhos=a", false, "", unset},
        ParseCase{"key_longer", "[Server]\nhosts=a", false, "", unset},

        // A zero byte anywhere fails the load (the host must not be cut short).
        ParseCase{"zero_in_host", "[Server]\nhost=evil\0.example\nport=1"s, false, "evil", unset},
        ParseCase{"zero_as_key", "[Server]\nhost=a\n\0port=1"s, false, "a", unset},
        ParseCase{"zero_after_values", "[Server]\nhost=a\n\0"s, false, "a", unset},
        ParseCase{"zero_in_header", "[Ser\0er]\nhost=a"s, false, "", unset}));

struct PortCase
{
    const char* word;
    std::uint32_t port;
};

// Without it GoogleTest prints the raw bytes of each case, padding included,
// which valgrind rightly reports as reads of uninitialised memory.
void PrintTo(const PortCase& c, std::ostream* os) { *os << testing::PrintToString(c.word); }

class PortWordTest : public testing::TestWithParam<PortCase>
{};

TEST_P(PortWordTest, ConvertsLikeA32BitStrtoulThenKeepsLow16Bits)
{
    EXPECT_EQ(ParsePortWord(GetParam().word), GetParam().port) << GetParam().word;
}

// A minus sign negates within 32 bits: -65535 becomes 4294901761, or 0xFFFF0001, whose low half is
// 1. Values too large for 32 bits stop at 4294967295, so 4294967296 gives 65535 and not 0.
// Conversion ends at the first character that is no digit, hence 12 for "12ab", and a word without
// leading digits gives 0.
INSTANTIATE_TEST_SUITE_P(
    Words, PortWordTest,
    testing::Values(PortCase{"7000", 7000}, PortCase{"70000", 4464}, PortCase{"65536", 0},
                    PortCase{"65535", 65535}, PortCase{"12ab", 12}, PortCase{"abc", 0},
                    PortCase{"", 0}, PortCase{"+5", 5}, PortCase{"-1", 65535},
                    PortCase{"-65535", 1}, PortCase{"-4294967295", 1}, PortCase{"007", 7},
                    PortCase{"4294967295", 65535}, PortCase{"4294967296", 65535},
                    PortCase{"99999999999", 65535},
                    PortCase{"18446744073709551617", 65535}, // wraps a 64-bit conversion
                    PortCase{"\v80", 80}, PortCase{"+-1", 0}, PortCase{"--1", 0}));

TEST(SettingsParser, PortAfterEmptyHostAtEndIsZero)
{
    ServerSettings settings;
    // A port key with nothing after it still loads; the missing value counts as an empty word,
    // which converts to 0.
    ASSERT_TRUE(ParseServerSettings("[Server]\nhost=a\nport", settings));
    EXPECT_EQ(settings.serverPort, 0u);
}

// Counts what the parser asks for, one buffer of zero bytes after another.
class EndlessZeroBytes final : public ByteSource
{
public:
    explicit EndlessZeroBytes(std::string start) : start(std::move(start)) {}
    // Supplies start and then zeros without end, at most 4096 bytes a call, so a parser that kept
    // looking for the end of the input would never return.
    std::size_t ReadSome(char* buffer, std::size_t capacity) override
    {
        const std::size_t count = std::min(capacity, std::size_t{4096});
        for (std::size_t i = 0; i < count; ++i)
            buffer[i] = offset + i < start.size() ? start[offset + i] : '\0';
        // Serves both as the read position and as the total handed out, which the test inspects
        // afterwards.
        offset += count;
        return count;
    }
    std::string start;
    std::size_t offset = 0;
};

TEST(SettingsParser, ZeroByteFailsAtTheFirstOneWithoutReadingOn)
{
    // The first zero falls in turn where a value is due, inside a host, after a complete port and
    // inside a key. With the first start it is byte 14, right behind the equals sign.
    for (const char* start :
         {"[Server]\nhost=", "[Server]\nhost=abc", "[Server]\nport=1 ", "[Server]\nho"})
    {
        SCOPED_TRACE(start);
        EndlessZeroBytes source(start);
        ServerSettings settings;
        EXPECT_FALSE(ParseServerSettings(source, settings));
        // A second full buffer would bring the offset to 8192.
        EXPECT_LE(source.offset, 4096u); // the first buffer, no more
    }
}

TEST(SettingsParser, EnormousWordsAndLinesAreReadWhole)
{
    const std::string longHost(3 * 1024 * 1024, 'h'); // spans many read buffers
    ServerSettings settings;
    ASSERT_TRUE(ParseServerSettings("[Server]\nhost=" + longHost + "\nport=9", settings));
    // Comparing the whole word catches bytes lost or doubled where two buffers meet, and the port
    // after it shows that parsing carries on in the right place.
    EXPECT_EQ(settings.serverHost, longHost);
    EXPECT_EQ(settings.serverPort, 9u);

    // Only the return values matter here, so both bad inputs share one object: a header line that
    // runs on past its bracket, and an unknown key of 3145728 bytes.
    ServerSettings other;
    EXPECT_FALSE(ParseServerSettings("[Server]" + std::string(3 * 1024 * 1024, 'x'), other));
    EXPECT_FALSE(
        ParseServerSettings("[Server]\n" + std::string(3 * 1024 * 1024, 'k') + "=1", other));
}
} // namespace
