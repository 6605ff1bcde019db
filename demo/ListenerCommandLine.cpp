#include "ListenerCommandLine.h"

#include "ListenerOutputExample.h"
#include "OptionNumbers.h"
#include "UsageError.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdio>
#include <string_view>

namespace vokra::demo
{
namespace
{
// Keeps deadlines far from the clock's range limits.
constexpr double MaxSeconds = 1e8;

ParsedListenerCommandLine UsageError(std::string what)
{
    return UsageErrorOf<ParsedListenerCommandLine>(std::move(what));
}
} // namespace

ParsedListenerCommandLine ParseListenerCommandLine(int argc, char** argv)
{
    ParsedListenerCommandLine parsed;
    ListenerOptions& options = parsed.options;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        std::optional<std::string> attached;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            attached = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const auto value = [&]() -> std::optional<std::string> {
            if (attached)
                return attached;
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };

        if (arg == "--help" || arg == "-h")
        {
            if (attached)
                return UsageError("option --help takes no value");
            parsed.action = ParsedListenerCommandLine::Action::Help;
            continue;
        }
        const bool known
            = std::any_of(std::begin(listenerOptions), std::end(listenerOptions),
                          [&](const OptionHelp& option) { return arg == option.longName; });
        if (!known)
            return UsageError("unknown argument '" + std::string(argv[i]) + "'");
        const std::optional<std::string> text = value();
        if (!text)
            return UsageError("option " + arg + " needs a value");

        if (arg == "--host")
            options.host = *text;
        else if (arg == "--port")
        {
            const auto port = ParseWholeNumber(*text, 65535);
            if (!port)
                return UsageError("--port must be a number from 0 to 65535, not '" + *text + "'");
            options.port = static_cast<unsigned>(*port);
        }
        else if (arg == "--port-file")
        {
            if (text->empty())
                return UsageError("--port-file needs a non-empty path");
            options.portFile = *text;
        }
        else if (arg == "--max-connections")
        {
            const auto count = ParseWholeNumber(*text, ULONG_MAX);
            if (!count || *count == 0)
                return UsageError("--max-connections must be a whole number of at least 1, not '"
                                  + *text + "'");
            options.maxConnections = *count;
        }
        else if (arg == "--timeout" || arg == "--idle-timeout")
        {
            const auto seconds = ParseSeconds(*text, MaxSeconds);
            if (!seconds)
                return UsageError(
                    arg + " must be a number of seconds above 0 (at most 100000000), not '" + *text
                    + "'");
            if (arg == "--timeout")
                options.timeoutSeconds = *seconds;
            else
                options.idleSeconds = *seconds;
        }
    }
    return parsed;
}

std::string ListenerUsageText()
{
    std::string text = std::string("Usage: ") + ListenerName + R"( [options]

Demo listener for Vokra notices: accepts TCP connections on a loopback
address and prints one line per connection, describing the notice packet
it carried or what was wrong with it. Nothing is sent back.

Options:
)";
    text += FormatOptionHelp(listenerOptions);
    text += R"(
Connections are read side by side, each with its own idle limit; #N
numbers them in the order they came, and each has its line once it is done.

Output: "listening on HOST:PORT", then one line per connection, as soon
as its packet is complete (the length in its header says when; bytes
after that are not the packet's and are not read) or its stream ends;
text is shown in the locale's encoding, with control characters and
bytes that do not decode as \xHH. For example:
)";
    // Indented as examples are in help texts.
    for (std::string_view rest = listenerOutputExample; !rest.empty();)
    {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        text += "  ";
        text += rest.substr(0, end);
        text += '\n';
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    text += R"(
Exit status: 0 when stopped by --max-connections, --timeout, SIGINT or
SIGTERM; 1 on a runtime error; 2 on bad options.
)";
    return text;
}

void PrintUsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", ListenerName,
                 message.c_str(), ListenerName);
}
} // namespace vokra::demo
