/*
 * Turns raw bytes into text that stays on one line, taking one character off the front of the
 * input at a time. CharacterAt measures each one, and OneLine then writes it as a short escape,
 * behind a backslash, as hex bytes or unchanged. Any shift state lasts for one call.
 */
#include "OneLine.h"

#include "LocalText.h"

#include <cwctype>

namespace
{
struct Character
{
    wchar_t character = 0;
    std::size_t length = 0; // 0: no character starts here
};

// The character that starts `bytes` (which is not empty).
Character CharacterAt(std::string_view bytes, [[maybe_unused]] std::mbstate_t& state)
{
#ifdef _WIN32
    // Shown by characters, never by a terminal: only ASCII's controls matter.
    return {static_cast<wchar_t>(static_cast<unsigned char>(bytes[0])), 1};
#else
    // The second character of a two-character code can be dropped here, since OneLine copies the
    // source bytes and needs only their length.
    const DecodedCharacter decoded = DecodeLocalCharacter(bytes, state);
    return {decoded.character, decoded.length};
#endif
}

bool IsControl(wchar_t character)
{
#ifdef _WIN32
    return character < 0x20 || character == 0x7F;
#else
    return std::iswcntrl(static_cast<wint_t>(character)) != 0;
#endif
}

void AppendEscapedByte(std::string& out, unsigned char byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}
} // namespace

std::string OneLine(std::string_view bytes, char quote)
{
    std::string line;
    line.reserve(bytes.size());
    std::mbstate_t state{};
    while (!bytes.empty())
    {
        const Character c = CharacterAt(bytes, state);
        // A byte that does not decode still counts as one, so the loop moves on and tries the next
        // byte afresh.
        const std::size_t length = c.length == 0 ? 1 : c.length;
        if (c.length == 1 && (c.character == L'\n' || c.character == L'\r' || c.character == L'\t'))
            line += c.character == L'\n' ? "\\n" : c.character == L'\r' ? "\\r" : "\\t";
        else if (c.length == 1 && quote != '\0'
                 && (c.character == static_cast<unsigned char>(quote) || c.character == L'\\'))
        {
            line += '\\';
            line += bytes[0];
        }
        else if (c.length == 0 || IsControl(c.character))
        {
            // In UTF-8, U+0085 is C2 85 and becomes \xC2\x85.
            for (std::size_t k = 0; k < length; ++k)
                AppendEscapedByte(line, static_cast<unsigned char>(bytes[k]));
        }
        else
            line.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return line;
}

std::string SingleQuoted(std::string_view bytes) { return "'" + OneLine(bytes, '\'') + "'"; }
