// The C library's locale: wide characters are UTF-32, the encoding is LC_CTYPE's.

#include "LocalCharacter.h"
#include "LocalText.h"

#include <climits>

EncodedCharacter EncodeLocalCharacter(std::wstring_view text, std::size_t at, std::mbstate_t& state)
{
    static_assert(EncodedCharacter::capacity >= MB_LEN_MAX);
    EncodedCharacter out;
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

std::wstring FromLocalBytes(std::string_view bytes, wchar_t replacement)
{
    std::wstring text;
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < bytes.size())
    {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, bytes.data() + i, bytes.size() - i, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2))
        {
            state = std::mbstate_t{};
            text += replacement;
            ++i;
        }
        else
        {
            text += c;
            i += used == 0 ? 1 : used; // a zero byte decodes with length 0
        }
    }
    return text;
}
