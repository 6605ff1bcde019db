#pragma once

#include "OptionHelp.h"

#include <optional>
#include <string>
#include <vector>

namespace vokra::demo
{
constexpr const char* ListenerName = "vokra-notice-listener";

// The exit statuses, as --help and the manual page give them.
constexpr int ExitRuntimeError = 1;
constexpr int ExitUsage = 2;

// The listener's options as --help lists them, in order.
inline constexpr OptionHelp listenerOptions[] = {
#define VOKRA_OPTION(name, shortName, longName, value, help, manual) {shortName, longName, value, help},
#include "ListenerOptions.def"
#undef VOKRA_OPTION
};

// The same options for the parser, in the same order.
enum class ListenerOption
{
#define VOKRA_OPTION(name, shortName, longName, value, help, manual) name,
#include "ListenerOptions.def"
#undef VOKRA_OPTION
};

struct ListenerOptions
{
    std::string host = "127.0.0.1";
    unsigned port = 0;
    std::string portFile;
    std::optional<unsigned long> maxConnections;
    std::optional<double> timeoutSeconds;
    double idleSeconds = 10;
};

struct ParsedListenerCommandLine
{
    enum class Action
    {
        Listen,
        Help,
        UsageError
    };
    Action action = Action::Listen;
    ListenerOptions options;
    std::string error; // for UsageError: what was wrong
};

// argv as main() has it, the program's name first.
ParsedListenerCommandLine ParseListenerCommandLine(int argc, char** argv);
// The arguments after the program's name.
ParsedListenerCommandLine ParseListenerCommandLine(const std::vector<std::string>& arguments);

std::string ListenerUsageText();

// A usage error on standard error, with where to look for help.
void PrintUsageError(const std::string& message);
} // namespace vokra::demo
