#include "CommandLine.h"

#include "ExitStatus.h"
#include "OneLine.h"
#include "OptionNumbers.h"
#include "SendOptions.h"
#include "UsageError.h"

#include <cstdio>

namespace
{
// The longest --timeout: a day.
constexpr unsigned long MaxTimeoutSeconds = 86400;

ParsedCommandLine UsageError(std::string what)
{
    return UsageErrorOf<ParsedCommandLine>(std::move(what));
}

// Takes the option's value into `options`; a usage error when it breaks the option's rule.
std::optional<ParsedCommandLine> Take(SendOption option, const std::string& value,
                                      SendOptions& options)
{
    const std::string name = sendOptions[static_cast<std::size_t>(option)].longName;
    switch (option)
    {
    case SendOption::Config:
        options.configPath = value;
        options.configGiven = true;
        break;
    case SendOption::Host:
        options.host = value;
        break;
    case SendOption::Port:
        options.port = ParsePortNumber(value);
        if (!options.port)
            return UsageError(name + " must be " + PortRule + ", not " + SingleQuoted(value));
        break;
    case SendOption::Timeout:
    {
        const auto seconds = ParseSeconds(value, MaxTimeoutSeconds);
        if (!seconds)
            return UsageError(name + " must be " + SecondsRule(MaxTimeoutSeconds) + ", not "
                              + SingleQuoted(value));
        options.timeoutSeconds = *seconds;
        break;
    }
    default: // the switches, which take no value
        break;
    }
    return std::nullopt;
}
} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    SendOptions& options = parsed.options;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-')
        {
            options.words.push_back(argument); // "-" alone is a word too
            continue;
        }
        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        const NamedArgument named = SplitAttachedValue(argument);
        const std::optional<SendOption> option = FindOption<SendOption>(sendOptions, named.name);
        if (!option)
            return UsageError("unknown option " + SingleQuoted(named.name));
        const OptionHelp& entry = sendOptions[static_cast<std::size_t>(*option)];

        if (*entry.value)
        {
            if (!named.attached && i + 1 == arguments.size())
                return UsageError(std::string(entry.longName) + " needs a value");
            const std::string& value = named.attached ? *named.attached : arguments[++i];
            if (auto error = Take(*option, value, options))
                return *error;
            continue;
        }
        // --help=... and --version=... have always been taken as they are.
        const bool endsTheRun = *option == SendOption::Help || *option == SendOption::Version;
        if (named.attached && !endsTheRun)
            return UsageError(std::string(entry.longName) + " takes no value");
        switch (*option)
        {
        case SendOption::Help:
            parsed.action = ParsedCommandLine::Action::Help;
            break;
        case SendOption::Version:
            if (parsed.action != ParsedCommandLine::Action::Help)
                parsed.action = ParsedCommandLine::Action::Version;
            break;
        case SendOption::Truncate:
            options.truncate = true;
            break;
        case SendOption::DryRun:
            options.dryRun = true;
            break;
        case SendOption::Verbose:
            options.verbose = true;
            break;
        default: // the options with a value, taken above
            break;
        }
    }
    return parsed;
}

std::string UsageText()
{
    std::string text = R"(Usage: vokra-notice-send [OPTIONS] [MESSAGE...]
Send one notice to the notice server, as the Vokra Notice Tool's window does.

The message is the arguments joined by single spaces, or standard input when
there are none or the only one is '-' (one line break at its very end is
dropped). It is taken in the locale's encoding; CR LF and a lone CR become one
line break, and a character the encoding lacks, a byte that does not decode,
or a zero byte, becomes '?'.
A notice carries at most 125 bytes.

The server comes from notice.ini in the working directory, as for the window.

Options:
)";
    text += FormatOptionHelp(sendOptions);
    text += '\n' + NumberRulesHelp();
    text += R"(
Exit status:
)";
    for (const ExitStatus::Row& row : ExitStatus::rows)
    {
        char number[8];
        // Pads the status to three columns so the meanings line up; three digits take 6 characters
        // plus the terminator, within the 8 available.
        std::snprintf(number, sizeof number, "  %-3d ", row.status);
        text += number;
        text += row.meaning;
        text += '\n';
    }
    return text;
}
