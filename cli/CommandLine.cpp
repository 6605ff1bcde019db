/*
 * Turns the argument list into a ParsedCommandLine in one left-to-right pass, and builds the help
 * text. Each argument is either a message word or an option, whose value may be attached with '='
 * or be the next argument. The first mistake ends the pass with a one-line error; nothing is
 * printed or opened here, so acting on the result is left to the caller.
 */
#include "CommandLine.h"

#include "ExitStatus.h"
#include "OneLine.h"
#include "OptionNumbers.h"
#include "SendOptions.h"

#include <cstdio>

namespace
{
// 0..65535 exactly, in at most five digits.
std::optional<std::uint16_t> ParsePortArgument(const std::string& text)
{
    // The length limit also bounds leading zeros: "00080" may pass, "000080" is refused.
    if (text.size() > 5)
        return std::nullopt;
    const auto value = ParseWholeNumber(text, 65535);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

// The longest --timeout: a day.
constexpr double MaxTimeoutSeconds = 86400;

std::string Quoted(const std::string& text) { return "'" + OneLine(text) + "'"; }

// Starts from a fresh result, so options, words and a Help action gathered before the mistake are
// dropped.
ParsedCommandLine UsageError(std::string what)
{
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.error = std::move(what);
    return parsed;
}
} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    SendOptions& options = parsed.options;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        std::string argument = arguments[i];
        // An empty argument is shorter than two characters, so it counts as a word as well.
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

        // --name=value is the same as --name value.
        std::optional<std::string> attached;
        // Only long options are split, at the first '='. "--host=a=b" gives "a=b" and "--host="
        // gives an empty value that still counts as given, while "-p=80" stays whole and ends as
        // an unknown option.
        if (argument.rfind("--", 0) == 0)
        {
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos)
            {
                attached = argument.substr(equals + 1);
                argument.erase(equals);
            }
        }
        // Advancing i makes the loop skip the argument used as the value, even one that starts
        // with a dash: "--host --verbose" names a host "--verbose". When nothing is left, parsed
        // already holds the error and the caller must return it at once.
        const auto value = [&](const char* name) -> std::optional<std::string> {
            if (attached)
                return attached;
            if (i + 1 < arguments.size())
                return arguments[++i];
            parsed = UsageError(std::string(name) + " needs a value");
            return std::nullopt;
        };
        // False means parsed now holds the error, as for "--truncate=yes", and must be returned.
        const auto flag = [&](const char* name) {
            if (attached)
                parsed = UsageError(std::string(name) + " takes no value");
            return !attached;
        };

        if (argument == "-c" || argument == "--config")
        {
            const auto path = value("--config");
            if (!path)
                return parsed;
            options.configPath = *path;
            // Kept apart from the path because naming even the default file makes
            // NeedsSettingsFile true when host and port are both given.
            options.configGiven = true;
        }
        else if (argument == "-H" || argument == "--host")
        {
            const auto host = value("--host");
            if (!host)
                return parsed;
            options.host = *host;
        }
        else if (argument == "-p" || argument == "--port")
        {
            const auto text = value("--port");
            if (!text)
                return parsed;
            options.port = ParsePortArgument(*text);
            if (!options.port)
                return UsageError("--port must be a whole number from 0 to 65535, not "
                                  + Quoted(*text));
        }
        else if (argument == "-t" || argument == "--timeout")
        {
            const auto text = value("--timeout");
            if (!text)
                return parsed;
            const auto seconds = ParseSeconds(*text, MaxTimeoutSeconds);
            if (!seconds)
                return UsageError(
                    "--timeout must be a number of seconds above 0 (at most 86400), not "
                    + Quoted(*text));
            options.timeoutSeconds = *seconds;
        }
        else if (argument == "--truncate")
        {
            if (!flag("--truncate"))
                return parsed;
            options.truncate = true;
        }
        else if (argument == "-n" || argument == "--dry-run")
        {
            if (!flag("--dry-run"))
                return parsed;
            options.dryRun = true;
        }
        else if (argument == "-v" || argument == "--verbose")
        {
            if (!flag("--verbose"))
                return parsed;
            options.verbose = true;
        }
        else if (argument == "-h" || argument == "--help")
            parsed.action = ParsedCommandLine::Action::Help;
        else if (argument == "-V" || argument == "--version")
        {
            // Help wins over version in either order. Parsing goes on after both, so a later bad
            // option still turns the result into a usage error.
            if (parsed.action != ParsedCommandLine::Action::Help)
                parsed.action = ParsedCommandLine::Action::Version;
        }
        else
            return UsageError("unknown option " + Quoted(argument));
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
