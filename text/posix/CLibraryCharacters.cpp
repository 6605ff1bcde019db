// The C library's locale: wide characters are UTF-32, the encoding is LC_CTYPE's.

#include "EncodedCharacter.h"
#include "LocalText.h"

#include <climits>
#include <type_traits>

namespace
{
// The C library takes and makes the old 5- and 6-byte UTF-8 forms and values
// above U+10FFFF; none of them is a character, so none may reach a notice.
bool IsCharacter(wchar_t c)
{
    const auto value = static_cast<std::make_unsigned_t<wchar_t>>(c);
    return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}
} // namespace

EncodedCharacter EncodeLocalCharacter(std::wstring_view text, std::size_t at, std::mbstate_t& state)
{
    static_assert(EncodedCharacter::capacity >= MB_LEN_MAX);
    EncodedCharacter out;
    if (!IsCharacter(text[at]))
    {
        SetQuestionMark(out);
        return out;
    }
    out.length = std::wcrtomb(out.bytes, text[at], &state);
    // A length of 0 is no success: glibc's ASCII conversion writes
    // nothing for the tag characters U+E0000..U+E007F (flag emoji use
    // them), which would drop them without a trace.
    if (out.length == static_cast<std::size_t>(-1) || out.length == 0)
    {
        state = std::mbstate_t{};
        SetQuestionMark(out);
    }
    return out;
}

DecodedCharacter DecodeLocalCharacter(std::string_view bytes, std::mbstate_t& state)
{
    DecodedCharacter out;
    const std::size_t used = std::mbrtowc(&out.character, bytes.data(), bytes.size(), &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)
        || !IsCharacter(out.character))
    {
        state = std::mbstate_t{};
        return DecodedCharacter{};
    }
    out.length = used == 0 ? 1 : used; // a zero byte decodes with length 0
    return out;
}

std::wstring FromLocalBytes(std::string_view bytes, wchar_t replacement)
{
    std::wstring text;
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < bytes.size())
    {
        const DecodedCharacter decoded = DecodeLocalCharacter(bytes.substr(i), state);
        // A form that is no character is undecodable bytes, each its own replacement.
        text += decoded.length == 0 ? replacement : decoded.character;
        i += decoded.length == 0 ? 1 : decoded.length;
    }
    return text;
}
