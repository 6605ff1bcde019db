// The C library's locale: wide characters are UTF-32, the encoding is LC_CTYPE's.

#include "EncodedCharacter.h"
#include "LocalText.h"

#include <climits>
#include <cstring>
#include <type_traits>

namespace
{
constexpr std::size_t Failed = static_cast<std::size_t>(-1);

// The C library takes and makes the old 5- and 6-byte UTF-8 forms and values
// above U+10FFFF; none of them is a character, so none may reach a notice.
bool IsCharacter(wchar_t c)
{
    const auto value = static_cast<std::make_unsigned_t<wchar_t>>(c);
    return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

bool StartsWith(const EncodedCharacter& whole, const EncodedCharacter& start)
{
    return whole.length >= start.length && std::memcmp(whole.bytes, start.bytes, start.length) == 0;
}

// Some encodings have one code for two characters (BIG5-HKSCS writes U+00CA
// U+0304 as 88 62, EUC-JISX0213 has kana with a combining mark), so the C
// library holds back a character that may be the first of such a pair and
// writes nothing for it (`state` keeps it). Its bytes come from the next
// character if the two make one code, else from ending the shift state.
EncodedCharacter EncodeHeldBack(std::wstring_view text, std::size_t at, std::mbstate_t& state)
{
    EncodedCharacter alone;
    std::mbstate_t afterAlone = state;
    // Ending the state writes the held character and then a zero byte.
    const std::size_t ended = std::wcrtomb(alone.bytes, L'\0', &afterAlone);
    if (ended == Failed || ended < 2)
    {
        state = std::mbstate_t{};
        SetQuestionMark(alone);
        return alone;
    }
    alone.length = ended - 1;

    if (at + 1 < text.size() && text[at + 1] != 0 && IsCharacter(text[at + 1]))
    {
        EncodedCharacter pair;
        pair.unitsUsed = 2;
        std::mbstate_t afterPair = state;
        pair.length = std::wcrtomb(pair.bytes, text[at + 1], &afterPair);
        // One code for both: nothing is held any more, and the bytes are not
        // those of the first character alone followed by the second's.
        if (pair.length != Failed && pair.length > 0 && std::mbsinit(&afterPair)
            && !StartsWith(pair, alone))
        {
            state = afterPair;
            return pair;
        }
    }
    state = afterAlone;
    return alone;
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
    if (out.length == 0 && !std::mbsinit(&state))
        return EncodeHeldBack(text, at, state);
    // Otherwise a length of 0 is no success: glibc's ASCII conversion writes
    // nothing for the tag characters U+E0000..U+E007F (flag emoji use
    // them), which would drop them without a trace.
    if (out.length == Failed || out.length == 0)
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
    if (used == Failed || used == static_cast<std::size_t>(-2) || !IsCharacter(out.character))
    {
        state = std::mbstate_t{};
        return DecodedCharacter{};
    }
    out.length = used == 0 ? 1 : used; // a zero byte decodes with length 0
    // A code for two characters gives the first; the C library holds the
    // second back and hands it over, reading no byte, on the next call
    // (which returns 0 as for a zero byte). It belongs to these bytes.
    if (!std::mbsinit(&state))
    {
        wchar_t held = 0;
        std::mbstate_t afterHeld = state;
        if (std::mbrtowc(&held, "", 1, &afterHeld) == 0 && held != 0)
        {
            if (!IsCharacter(held))
            {
                state = std::mbstate_t{};
                return DecodedCharacter{};
            }
            out.second = held;
            // glibc's EUC-JISX0213 keeps handing the same one over: these
            // encodings have no shift state, so nothing is left to carry.
            state = std::mbstate_t{};
        }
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
        const DecodedCharacter decoded = DecodeLocalCharacter(bytes.substr(i), state);
        // A form that is no character is undecodable bytes, each its own replacement.
        text += decoded.length == 0 ? replacement : decoded.character;
        if (decoded.second != 0)
            text += decoded.second;
        i += decoded.length == 0 ? 1 : decoded.length;
    }
    return text;
}
