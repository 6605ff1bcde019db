#include "LocalText.h"

#include <climits>
#include <cwchar>
#include <iterator>

LocalBytes ToLocalBytes(const wxString& text, std::size_t maxBytes)
{
    LocalBytes result;
    result.bytes.reserve(text.length());

    std::mbstate_t state{};
    char encoded[MB_LEN_MAX];

    for (auto it = text.begin(); it != text.end(); ++it)
    {
        const wchar_t c = static_cast<wchar_t>((*it).GetValue());
        std::size_t charactersHere = 1;
        std::size_t length = 0;

        if (c == L'\r' || c == L'\n')
        {
            if (c == L'\r' && std::next(it) != text.end() && *std::next(it) == L'\n')
                charactersHere = 2;
            encoded[0] = '\n';
            length = 1;
        }
        else
        {
            // A zero byte would end the notice early at the receiver.
            length = c == 0 ? 0 : std::wcrtomb(encoded, c, &state);
            // A length of 0 is no success: glibc's ASCII conversion writes
            // nothing for the tag characters U+E0000..U+E007F (flag emoji use
            // them), which would drop them without a trace.
            if (length == static_cast<std::size_t>(-1) || length == 0)
            {
                state = std::mbstate_t{};
                encoded[0] = '?';
                length = 1;
            }
        }

        if (maxBytes != std::string::npos && result.bytes.size() + length > maxBytes)
            break;
        result.bytes.append(encoded, length);
        result.charactersUsed += charactersHere;
        if (charactersHere == 2)
            ++it;
    }
    return result;
}

wxString FromLocalBytes(const std::string& bytes)
{
    wxString text;
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < bytes.size())
    {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, bytes.data() + i, bytes.size() - i, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2))
        {
            state = std::mbstate_t{};
            text += wxUniChar(0xFFFD);
            ++i;
        }
        else
        {
            text += wxUniChar(static_cast<wxUint32>(c));
            i += used == 0 ? 1 : used; // a zero byte decodes with length 0
        }
    }
    return text;
}
