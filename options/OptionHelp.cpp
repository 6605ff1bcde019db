#include "OptionHelp.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr std::size_t LineWidth = 79;
constexpr std::size_t Indent = 2;
constexpr std::size_t Gap = 2;

// Words of `text` in lines of at most `width` characters (a longer word
// stands alone on its line).
std::string Wrapped(std::string_view text, std::size_t width, std::size_t indent)
{
    std::string out;
    std::size_t lineLength = 0;
    while (!text.empty())
    {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // Leading, trailing or doubled spaces give empty words; skipping them leaves single spaces
        // in the output.
        if (word.empty())
            continue;
        // The 1 is the joining space. At width 10, "abcd" and "efghi" share a line (4 + 1 + 5); a
        // six-letter word would start a new one.
        if (lineLength > 0 && lineLength + 1 + word.size() > width)
        {
            out += '\n';
            out.append(indent, ' ');
            lineLength = 0;
        }
        else if (lineLength > 0)
        {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out;
}
} // namespace

std::string OptionLabel(const OptionHelp& option, bool alignWithShortNames)
{
    // The four blanks match the width of "-c, ".
    std::string label;
    if (*option.shortName)
        label = std::string(option.shortName) + ", ";
    else if (alignWithShortNames)
        label = "    ";
    label += option.longName;
    if (*option.value)
        label = label + " " + option.value;
    return label;
}

std::string FormatOptionHelp(const OptionHelp* options, std::size_t count)
{
    const bool anyShort = std::any_of(options, options + count,
                                      [](const OptionHelp& option) { return *option.shortName; });
    std::size_t column = 0;
    // "-c, --config FILE" has 17 characters, giving column 2 + 17 + 2 = 21 and leaving 58 for the
    // help.
    for (std::size_t i = 0; i < count; ++i)
        column = std::max(column, Indent + OptionLabel(options[i], anyShort).size() + Gap);

    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        std::string line(Indent, ' ');
        line += OptionLabel(options[i], anyShort);
        line.resize(column, ' ');
        // The subtraction is unsigned, so the column must not exceed LineWidth.
        text += line + Wrapped(options[i].help, LineWidth - column, column) + '\n';
    }
    return text;
}

std::size_t FindOption(const OptionHelp* options, std::size_t count, std::string_view name)
{
    for (std::size_t i = 0; i < count; ++i)
        if (name == options[i].longName || (*options[i].shortName && name == options[i].shortName))
            return i;
    return count;
}

NamedArgument SplitAttachedValue(const std::string& argument)
{
    const std::size_t equals = argument.find('=');
    if (argument.rfind("--", 0) != 0 || equals == std::string::npos)
        return {argument, std::nullopt};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}
