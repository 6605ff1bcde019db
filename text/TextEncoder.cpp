#include "LocalText.h"

#include "EncodedCharacter.h"

// unitsUsed is left alone, so a surrogate pair replaced by one '?' still counts as two units.
void SetQuestionMark(EncodedCharacter& out)
{
    out.bytes[0] = '?';
    out.length = 1;
    out.standIn = true;
}

LocalBytes ToLocalBytes(std::wstring_view text, std::size_t maxBytes)
{
    LocalBytes result;
    result.bytes.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    std::mbstate_t state{};

    std::size_t at = 0;
    while (at < text.size())
    {
        const wchar_t c = text[at];
        EncodedCharacter here;
        if (c == L'\r' || c == L'\n')
        {
            if (c == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n')
                here.unitsUsed = 2;
            here.bytes[0] = '\n';
            here.length = 1;
        }
        else if (c == 0)
            SetQuestionMark(here); // a zero byte would end the notice early at the receiver
        else
            here = EncodeLocalCharacter(text, at, state);

        // With maxBytes 4 and 3 bytes written, a 2-byte character ends the loop before bytes or
        // charactersUsed change.
        if (maxBytes != std::string::npos && result.bytes.size() + here.length > maxBytes)
            break;
        result.bytes.append(here.bytes, here.length);
        result.charactersUsed += here.unitsUsed;
        at += here.unitsUsed;
    }
    return result;
}

std::optional<std::string> ToLocalBytesExactly(std::wstring_view text)
{
    std::string bytes;
    std::mbstate_t state{};
    for (std::size_t at = 0; at < text.size();)
    {
        const EncodedCharacter here = EncodeLocalCharacter(text, at, state);
        // The flag tells a replaced character from a real '?' in the text.
        if (here.standIn)
            return std::nullopt;
        bytes.append(here.bytes, here.length);
        at += here.unitsUsed;
    }
    return bytes;
}
