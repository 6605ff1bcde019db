/*
 * Feeds argument lists to ParseListenerCommandLine and checks the action, the options and the
 * error text that come back. One test covers accepted spellings, defaults and help; the other
 * pairs each mistake with its complete message. No listener is started here, so the parser is
 * tested on its own.
 */
#include "ListenerCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using vokra::demo::ListenerOptions;
using vokra::demo::ParsedListenerCommandLine;
using vokra::demo::ParseListenerCommandLine;
using Action = ParsedListenerCommandLine::Action;

// Every spelling the listener takes, and what it makes of each.
TEST(ListenerCommandLine, EachSpellingSetsItsOption)
{
    // A leading zero does not make the port octal: "080" must be read as 80.
    const ParsedListenerCommandLine parsed = ParseListenerCommandLine(
        {"--host", "127.0.0.2", "--port=080", "--port-file", "p", "--max-connections=3",
         "--timeout", "5", "--idle-timeout=2.5"});
    ASSERT_EQ(parsed.action, Action::Listen) << parsed.error;
    const ListenerOptions& o = parsed.options;
    EXPECT_EQ(o.host, "127.0.0.2");
    EXPECT_EQ(o.port, 80u);
    EXPECT_EQ(o.portFile, "p");
    EXPECT_EQ(o.maxConnections, 3ul);
    EXPECT_EQ(o.timeoutSeconds, 5.0);
    EXPECT_EQ(o.idleSeconds, 2.5);

    const ListenerOptions defaults = ParseListenerCommandLine({}).options;
    EXPECT_EQ(defaults.host, "127.0.0.1");
    EXPECT_EQ(defaults.port, 0u);
    EXPECT_FALSE(defaults.maxConnections || defaults.timeoutSeconds);
    EXPECT_EQ(defaults.idleSeconds, 10.0);

    // Help wins even after a valid option.
    for (const char* help : {"-h", "--help"})
        EXPECT_EQ(ParseListenerCommandLine({"--port", "1", help}).action, Action::Help) << help;
}

TEST(ListenerCommandLine, MistakesSayWhatOnOneLine)
{
    // --help is recognised and refuses its value, whereas "-h=x" is not split at the "=" and is
    // unknown as a whole.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--help=x"}, "option --help takes no value"},
        {{"-h=x"}, "unknown argument '-h=x'"},
        {{"--bogus=1"}, "unknown argument '--bogus=1'"},
        {{"x"}, "unknown argument 'x'"},
        {{"--a\nb\x1B"}, "unknown argument '--a\\nb\\x1B'"},
        {{"--port"}, "option --port needs a value"},
        {{"--timeout=1", "--idle-timeout"}, "option --idle-timeout needs a value"},
        {{"--port-file", ""}, "--port-file needs a non-empty path"},
        {{"--max-connections", "0"}, "--max-connections must be a whole number of at least 1, not '0'"},
        {{"--max-connections", "1\t"}, "--max-connections must be a whole number of at least 1, not '1\\t'"},
    };
    for (const auto& [arguments, error] : cases)
    {
        SCOPED_TRACE(arguments[0]);
        const ParsedListenerCommandLine parsed = ParseListenerCommandLine(arguments);
        EXPECT_EQ(parsed.action, Action::UsageError);
        // The whole text is compared, so control characters must appear in escaped form, such as
        // \n and \x1B, for a case to match.
        EXPECT_EQ(parsed.error, error);
    }
}
} // namespace
