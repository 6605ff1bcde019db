#pragma once

#include <cstddef>
#include <string>

// One option as --help, the manual page and the README show it. Each program
// lists its options once, in a .def file that this struct, its manual page's
// OPTIONS section (desktop/CMakeLists.txt) and a test of the README are made from.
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
