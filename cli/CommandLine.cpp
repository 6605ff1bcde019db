#include "CommandLine.h"

#include "ExitStatus.h"
#include "OneLine.h"
#include "PortNumber.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace
{
// A positive number of seconds, fractions allowed, up to a day.
std::optional<double> ParseSeconds(const std::string& text)
{
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9'))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(value > 0) || value > 86400)
        return std::nullopt;
    return value;
}

std::string Quoted(const std::string& text) { return "'" + OneLine(text) + "'"; }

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
        if (argument.rfind("--", 0) == 0)
        {
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos)
            {
                attached = argument.substr(equals + 1);
                argument.erase(equals);
            }
        }
        const auto value = [&](const char* name) -> std::optional<std::string> {
            if (attached)
                return attached;
            if (i + 1 < arguments.size())
                return arguments[++i];
            parsed = UsageError(std::string(name) + " needs a value");
            return std::nullopt;
        };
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
            const auto seconds = ParseSeconds(*text);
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
  -c, --config FILE      read the server from FILE instead of ./notice.ini
  -H, --host HOST        send to HOST (host name or dotted IPv4 address)
  -p, --port PORT        send to PORT, 0 to 65535
                         (--host and --port together need no notice.ini)
  -t, --timeout SECONDS  give up after SECONDS for lookup, connection and
                         write together (default 30)
      --truncate         cut a message over 125 bytes to fit, never inside a
                         character or line break, and say how much was dropped
  -n, --dry-run          print the packet in hex on one line; send nothing
  -v, --verbose          say where the host and the port came from and what
                         was sent, on standard error
  -h, --help             show this help and end
  -V, --version          show the version and end

Exit status:
)";
    for (const ExitStatus::Row& row : ExitStatus::rows)
    {
        char number[8];
        std::snprintf(number, sizeof number, "  %-3d ", row.status);
        text += number;
        text += row.meaning;
        text += '\n';
    }
    return text;
}
