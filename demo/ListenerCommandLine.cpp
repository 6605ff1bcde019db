#include "ListenerCommandLine.h"

#include "ListenerOutputExample.h"
#include "OneLine.h"
#include "OptionNumbers.h"
#include "UsageError.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

namespace vokra::demo
{
namespace
{
// Keeps deadlines far from the clock's range limits.
constexpr unsigned long MaxSeconds = 100000000;

ParsedListenerCommandLine UsageError(std::string what)
{
    return UsageErrorOf<ParsedListenerCommandLine>(std::move(what));
}

// Takes the option's value into `options`; a usage error when it breaks the option's rule.
std::optional<ParsedListenerCommandLine> Take(ListenerOption option, const std::string& text,
                                              ListenerOptions& options)
{
    const std::string name = listenerOptions[static_cast<std::size_t>(option)].longName;
    switch (option)
    {
    case ListenerOption::Host:
        options.host = text;
        break;
    case ListenerOption::Port:
    {
        const auto port = ParsePortNumber(text);
        if (!port)
            return UsageError(name + " must be " + PortRule + ", not " + SingleQuoted(text));
        options.port = *port;
        break;
    }
    case ListenerOption::PortFile:
        if (text.empty())
            return UsageError(name + " needs a non-empty path");
        options.portFile = text;
        break;
    case ListenerOption::MaxConnections:
    {
        const auto count = ParseWholeNumber(text, ULONG_MAX);
        if (!count || *count == 0)
            return UsageError(name + " must be a whole number of at least 1, not "
                              + SingleQuoted(text));
        options.maxConnections = *count;
        break;
    }
    case ListenerOption::Timeout:
    case ListenerOption::IdleTimeout:
    {
        const auto seconds = ParseSeconds(text, MaxSeconds);
        if (!seconds)
            return UsageError(name + " must be " + SecondsRule(MaxSeconds) + ", not "
                              + SingleQuoted(text));
        if (option == ListenerOption::Timeout)
            options.timeoutSeconds = *seconds;
        else
            options.idleSeconds = *seconds;
        break;
    }
    case ListenerOption::Help:
        break;
    }
    return std::nullopt;
}
} // namespace

ParsedListenerCommandLine ParseListenerCommandLine(int argc, char** argv)
{
    return ParseListenerCommandLine(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

ParsedListenerCommandLine ParseListenerCommandLine(const std::vector<std::string>& arguments)
{
    ParsedListenerCommandLine parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const NamedArgument named = SplitAttachedValue(arguments[i]);
        const std::optional<ListenerOption> option
            = FindOption<ListenerOption>(listenerOptions, named.name);
        if (!option)
            return UsageError("unknown argument " + SingleQuoted(arguments[i]));
        if (*option == ListenerOption::Help)
        {
            if (named.attached)
                return UsageError("option " + named.name + " takes no value");
            parsed.action = ParsedListenerCommandLine::Action::Help;
            continue;
        }
        if (!named.attached && i + 1 >= arguments.size())
            return UsageError("option " + named.name + " needs a value");
        const std::string& text = named.attached ? *named.attached : arguments[++i];
        if (auto error = Take(*option, text, parsed.options))
            return *error;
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
    text += '\n' + NumberRulesHelp();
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
