/*
 * Checks how ParseCommandLine turns a list of argument words into an action, a set of SendOptions
 * and, for mistakes, an error text. The first two tests read the options and the answers derived
 * from them, the third walks a table of bad command lines, and the last reads UsageText against
 * the sendOptions list. The tests share no state, so they can run in any order.
 */
#include "CommandLine.h"
#include "SendOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using Action = ParsedCommandLine::Action;

TEST(CommandLine, OptionsWordsAndTheirEnd)
{
    // Values come both as the next word (-c other.ini) and joined by "=" (--host=h). After "--",
    // even --help is a plain word, so the action stays Send.
    const ParsedCommandLine parsed
        = ParseCommandLine({"-c", "other.ini", "--host=h", "-t", "2.5", "--truncate", "-n", "-v",
                            "a", "--", "-b", "--help"});
    ASSERT_EQ(parsed.action, Action::Send);
    const SendOptions& o = parsed.options;
    EXPECT_EQ(o.configPath, "other.ini");
    EXPECT_EQ(*o.host, "h");
    EXPECT_FALSE(o.port);
    EXPECT_DOUBLE_EQ(o.timeoutSeconds, 2.5);
    EXPECT_TRUE(o.truncate && o.dryRun && o.verbose);
    EXPECT_EQ(o.words, (std::vector<std::string>{"a", "-b", "--help"}));
    EXPECT_TRUE(o.NeedsSettingsFile());
    EXPECT_FALSE(o.MessageFromStandardInput());
}

TEST(CommandLine, WhereTheMessageAndServerComeFrom)
{
    EXPECT_TRUE(ParseCommandLine({}).options.MessageFromStandardInput());
    EXPECT_TRUE(ParseCommandLine({"-"}).options.MessageFromStandardInput());
    // A lone "-" stands for standard input, but two of them are ordinary words of a message.
    EXPECT_FALSE(ParseCommandLine({"-", "-"}).options.MessageFromStandardInput());
    EXPECT_FALSE(ParseCommandLine({"-H", "h", "-p", "1"}).options.NeedsSettingsFile());
    EXPECT_TRUE(ParseCommandLine({"-H", "h"}).options.NeedsSettingsFile());
    // Host and port together make the settings file unnecessary; naming one with -c makes it
    // needed again.
    EXPECT_TRUE(
        ParseCommandLine({"-H", "h", "-p", "1", "-c", "x.ini"}).options.NeedsSettingsFile());
    EXPECT_DOUBLE_EQ(ParseCommandLine({}).options.timeoutSeconds, 30);
}

TEST(CommandLine, MistakesAreUsageErrorsSayingWhat)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--timeout", "0"}, "--timeout must be"},
        {{"--timeout", "-1"}, "--timeout must be"},
        {{"--timeout", "nan"}, "--timeout must be"},
        {{"--timeout", "1e9"}, "--timeout must be"},
        {{"--host"}, "--host needs a value"},
        {{"--dry-run=yes"}, "--dry-run takes no value"},
        {{"-x"}, "unknown option '-x'"},
        // Found by the command-line fuzzer: the message must stay one line.
        {{"--a\nb"}, "unknown option '--a\\nb'"},
        {{"-p", "1\r"}, "--port must be a whole number from 0 to 65535, not '1\\r'"},
        {{"-p=80"}, "unknown option '-p=80'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"--config"}, "--config needs a value"},
        {{"--truncate=1"}, "--truncate takes no value"},
        {{"--it's\\"}, "unknown option '--it\\'s\\\\'"},
    };
    for (const auto& [arguments, error] : cases)
    {
        SCOPED_TRACE(arguments[0]);
        const ParsedCommandLine parsed = ParseCommandLine(arguments);
        EXPECT_EQ(parsed.action, Action::UsageError);
        // rfind from position 0 can match only at the start, so each table entry is a required
        // prefix of the message.
        EXPECT_EQ(parsed.error.rfind(error, 0), 0u) << parsed.error;
        EXPECT_EQ(parsed.error.find_first_of("\r\n"), std::string::npos);
    }
    // Help wins although --version comes first.
    EXPECT_EQ(ParseCommandLine({"--version", "--help"}).action, Action::Help);
    EXPECT_EQ(ParseCommandLine({"-V"}).action, Action::Version);
    // Taken as they always were: --help and --version pay no heed to a value.
    EXPECT_EQ(ParseCommandLine({"--help=x"}).action, Action::Help);
    EXPECT_EQ(ParseCommandLine({"--version=1"}).action, Action::Version);
}
// --help is read in a terminal: every line fits 80 columns, and each option
// starts a line of its own, its help beside it.
TEST(CommandLine, HelpListsEveryOptionWithinEightyColumns)
{
    std::istringstream help(UsageText());
    std::string all;
    for (std::string line; std::getline(help, line);)
    {
        EXPECT_LE(line.size(), 79u) << line;
        // getline strips the newline; it is put back because the search below uses it to anchor a
        // label to the start of a line.
        all += line + '\n';
    }
    for (const OptionHelp& option : sendOptions)
    {
        const std::string label = OptionLabel(option, true);
        EXPECT_NE(all.find("\n  " + label + "  "), std::string::npos) << label;
    }
}
} // namespace
