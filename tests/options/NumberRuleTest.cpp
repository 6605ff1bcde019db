// One table of numbers, held against every parser that takes them from a
// person: the sender's and the listener's command lines and the installer's
// check of NOTICE_PORT. Each must give the same answer for each text.
#include "CommandLine.h"
#include "OptionNumbers.h"
#include "SettingsParser.h"
#include "SettingsWriter.h"
#ifdef VOKRA_WITH_LISTENER
#include "ListenerCommandLine.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace
{
// A row pairs one text with the answer that each parser under test has to give. Ports and seconds
// share the type because a double holds every port from 0 to 65535 exactly.
struct NumberCase
{
    const char* text;
    // Refused and 0 are different answers: the port "0" expects a value of 0, the seconds "0"
    // expect nothing.
    std::optional<double> value; // nothing: refused
};

const NumberCase portCases[] = {
    {"0", 0},
    {"80", 80},
    {"65535", 65535},
    // Leading zeros count for nothing, however many there are.
    {"080", 80},
    {"00080", 80},
    {"000080", 80},
    {"0000000000000000000000000080", 80},
    {"00000", 0},
    {"65536", std::nullopt},
    {"4294967376", std::nullopt}, // 80 modulo 2^32
    {"99999999999999999999999", std::nullopt},
    {"", std::nullopt},
    {"-1", std::nullopt},
    {"+80", std::nullopt},
    {" 80", std::nullopt},
    {"80 ", std::nullopt},
    {"8\n0", std::nullopt},
    {"0x50", std::nullopt},
    {"0X50", std::nullopt},
    {"80.0", std::nullopt},
    {"8e1", std::nullopt},
    {"\xEF\xBC\x98\xEF\xBC\x90", std::nullopt}, // fullwidth 80
};

// Values are compared exactly, so a parser has to return the same double as the literal here:
// "1.0001" is 1000.1 ms, rounded up to 1001 ms, and must equal 1.001. Accepted rows stay at or
// below 86400, the sender's limit. Above it the sender and the listener differ, so such texts
// belong in SecondsStopAtEachProgramsLimit.
const NumberCase secondsCases[] = {
    {"30", 30},
    {"2.5", 2.5},
    {"030", 30},
    {"030.250", 30.25},
    {"0.001", 0.001},
    // Counted in whole milliseconds, a part of one rounded up: never 0.
    {"0.0001", 0.001},
    {"0.00000000001", 0.001},
    {"1.0001", 1.001},
    {"0.9999", 1},
    {"86400", 86400},
    {"0", std::nullopt},
    {"0.0", std::nullopt},
    {"000.000000", std::nullopt},
    {".5", std::nullopt},
    {"5.", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1e3", std::nullopt},
    {"1e-11", std::nullopt},
    {"3e-1", std::nullopt},
    {"0x1e3", std::nullopt},
    {"0X8", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"-1", std::nullopt},
    {"+1", std::nullopt},
    {" 5", std::nullopt},
    {"5 ", std::nullopt},
    {"5s", std::nullopt},
    {"1,5", std::nullopt},
    {"", std::nullopt},
};

// What a program waits for, on the clock it waits on.
bool CountsOnTheClock(double seconds)
{
    using Clock = std::chrono::steady_clock;
    // The cast cuts off toward zero, so a positive number of seconds can still become no wait at
    // all: on a clock of nanoseconds 0.00000000001 s is 0.01 of a tick and gives 0, while 0.001 s
    // gives 1000000 ticks.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))
           > Clock::duration::zero();
}

std::optional<double> SenderPort(const char* text)
{
    // The rest of the command line stays the same for each row, so only the number decides whether
    // the action is Send.
    const ParsedCommandLine parsed = ParseCommandLine({"--port", text, "hi"});
    if (parsed.action != ParsedCommandLine::Action::Send)
        return std::nullopt;
    // Read only after the action is known to be Send, since a refused line need not carry a port
    // to dereference.
    return *parsed.options.port;
}

std::optional<double> SenderSeconds(const char* text)
{
    const ParsedCommandLine parsed = ParseCommandLine({"--timeout", text, "hi"});
    if (parsed.action != ParsedCommandLine::Action::Send)
        return std::nullopt;
    return parsed.options.timeoutSeconds;
}

// What notice.ini says after the installer's check and write (as the setup
// actions do them), read back as the programs read it.
std::optional<double> InstallerPort(const char* text)
{
    // An empty problem means accepted. The host is a fixed, valid one, so a refusal can only come
    // from the port text.
    if (!ServerSettingsProblem("host", text).empty())
        return std::nullopt;
    const std::optional<std::uint16_t> port = ParsePortNumber(text);
    // EXPECT rather than ASSERT, which GoogleTest allows only in functions returning void. The
    // test is marked failed and the return below keeps the empty port from being dereferenced.
    EXPECT_TRUE(port) << "accepted by the check, refused by the writer";
    if (!port)
        return std::nullopt;
    ServerSettings read;
    EXPECT_TRUE(ParseServerSettings(ServerSettingsText("host", *port), read));
    return read.serverPort;
}

#ifdef VOKRA_WITH_LISTENER
using vokra::demo::ParsedListenerCommandLine;

ParsedListenerCommandLine Listener(const std::vector<std::string>& arguments)
{
    return vokra::demo::ParseListenerCommandLine(arguments);
}

std::optional<double> ListenerPort(const char* text)
{
    const ParsedListenerCommandLine parsed = Listener({"--port", text});
    if (parsed.action != ParsedListenerCommandLine::Action::Listen)
        return std::nullopt;
    return parsed.options.port;
}

std::optional<double> ListenerSeconds(const char* text)
{
    // Both options get the text in one parse, so a row with a value passes only if neither option
    // refuses it.
    const ParsedListenerCommandLine parsed = Listener({"--timeout", text, "--idle-timeout", text});
    if (parsed.action != ParsedListenerCommandLine::Action::Listen)
        return std::nullopt;
    // The result carries one number for two options, so their agreement has to be checked here,
    // before one of them is dropped.
    EXPECT_EQ(parsed.options.timeoutSeconds, parsed.options.idleSeconds);
    return parsed.options.timeoutSeconds;
}
#endif

using Parser = std::optional<double> (*)(const char*);
struct Program
{
    const char* name;
    Parser parse;
};

// Taking the arrays by reference lets the compiler deduce both lengths, so rows can be added, and
// the listener's entries can come and go with VOKRA_WITH_LISTENER, without a count to maintain.
template <std::size_t Cases, std::size_t Programs>
void ExpectEveryProgramAgrees(const NumberCase (&cases)[Cases], const Program (&programs)[Programs])
{
    for (const NumberCase& c : cases)
        for (const Program& program : programs)
        {
            // Also labels failures raised inside the parse functions, such as those of
            // InstallerPort and ListenerSeconds, which don't name the text themselves.
            SCOPED_TRACE(std::string(program.name) + " given '" + c.text + "'");
            // Two empty optionals are equal, and an empty one never equals a number, so this one
            // comparison covers refusals and values alike.
            EXPECT_EQ(program.parse(c.text), c.value);
        }
}

TEST(NumberRule, EveryProgramTakesThePortsTheSame)
{
    const Program programs[] = {
        {"vokra-notice-send --port", SenderPort},
        {"the installer's NOTICE_PORT", InstallerPort},
#ifdef VOKRA_WITH_LISTENER
        {"vokra-notice-listener --port", ListenerPort},
#endif
    };
    ExpectEveryProgramAgrees(portCases, programs);
}

TEST(NumberRule, EveryProgramTakesTheSecondsTheSameAndNoneWaitsForNothing)
{
    const Program programs[] = {
        {"vokra-notice-send --timeout", SenderSeconds},
#ifdef VOKRA_WITH_LISTENER
        {"vokra-notice-listener --timeout and --idle-timeout", ListenerSeconds},
#endif
    };
    ExpectEveryProgramAgrees(secondsCases, programs);
    // Checking the table's values is enough for the programs too, as the call above demands that
    // they return these same values.
    for (const NumberCase& c : secondsCases)
        if (c.value)
        {
            EXPECT_TRUE(CountsOnTheClock(*c.value)) << c.text;
        }
}

// Each program's own limit, with the same rule up to it.
TEST(NumberRule, SecondsStopAtEachProgramsLimit)
{
    EXPECT_EQ(SenderSeconds("86400.000"), 86400);
    // This is 86400000.1 ms, a tenth of a millisecond past the limit: it must be refused, not
    // brought back down to 86400.
    EXPECT_EQ(SenderSeconds("86400.0001"), std::nullopt);
    EXPECT_EQ(SenderSeconds("86401"), std::nullopt);
#ifdef VOKRA_WITH_LISTENER
    EXPECT_EQ(ListenerSeconds("100000000"), 100000000);
    EXPECT_EQ(ListenerSeconds("100000000.001"), std::nullopt);
#endif
}

// A refusal says what the rule is, in the same words everywhere, and shows
// the text on one line.
TEST(NumberRule, RefusalsNameTheRuleAndShowTheTextOnOneLine)
{
    // The expected text holds a backslash and an n, two visible characters, where the argument
    // below holds a real line feed.
    const std::string port = "must be a whole number from 0 to 65535, not '8\\n0'";
    // No "hi" follows the option here, yet the error has to be the one about the number.
    EXPECT_EQ(ParseCommandLine({"--port", "8\n0"}).error, "--port " + port);
    EXPECT_EQ(ServerSettingsProblem("host", "8\n0"), "the port " + port);
    EXPECT_EQ(ParseCommandLine({"--timeout", "0x8"}).error,
              "--timeout must be a number of seconds above 0 (at most 86400), not '0x8'");
#ifdef VOKRA_WITH_LISTENER
    EXPECT_EQ(Listener({"--port", "8\n0"}).error, "--port " + port);
    EXPECT_EQ(Listener({"--idle-timeout", "1e-11"}).error,
              "--idle-timeout must be a number of seconds above 0 (at most 100000000), not "
              "'1e-11'");
#endif
}
} // namespace
