#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// One option as its parser finds it and --help, the manual page and the README
// show it. Each program lists its options once, in a .def file that this
// struct, the program's enumeration of its options (in the same order), its
// manual page's OPTIONS section (desktop/CMakeLists.txt) and a test of the
// README are made from.
struct OptionHelp
{
    const char* shortName; // "-c", or "" for none
    const char* longName;  // "--config"
    const char* value;     // "FILE", or "" for a switch
    const char* help;      // one sentence, wrapped by FormatOptionHelp
};

// The name column as --help shows it: "-c, --config FILE"; where another
// option has a short name, a long-only one is indented to line up with it.
std::string OptionLabel(const OptionHelp& option, bool alignWithShortNames);

// The options' lines of a --help text: the names in a column, each help
// text beside them, wrapped to fit 79 columns.
std::string FormatOptionHelp(const OptionHelp* options, std::size_t count);

template <std::size_t N>
std::string FormatOptionHelp(const OptionHelp (&options)[N])
{
    return FormatOptionHelp(options, N);
}

// The position in `options` of the option called `name` by its short or its
// long name; `count` when none is.
std::size_t FindOption(const OptionHelp* options, std::size_t count, std::string_view name);

template <typename Option, std::size_t N>
std::optional<Option> FindOption(const OptionHelp (&options)[N], std::string_view name)
{
    const std::size_t found = FindOption(options, N, name);
    if (found == N)
        return std::nullopt;
    return static_cast<Option>(found);
}

// An argument as a name and the value written into it: "--name=value" is
// the same as "--name value"; any other argument is a name alone.
struct NamedArgument
{
    std::string name;
    std::optional<std::string> attached;
};
NamedArgument SplitAttachedValue(const std::string& argument);
