#include "LocalText.h"

#include <climits>
#include <cwchar>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{
// Room for one character in any local encoding (UTF-8 takes up to 4 bytes).
constexpr std::size_t MaxCharacterBytes = MB_LEN_MAX > 8 ? MB_LEN_MAX : 8;

#ifdef _WIN32
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One character (one UTF-16 unit, or two for a surrogate pair) in the ANSI
// code page; 0 when the code page lacks it. Best-fit is off: Windows would
// otherwise send a look-alike ('a' for U+0101) the user never typed.
std::size_t EncodeAnsi(const wchar_t* units, int count, char* out)
{
    const UINT codePage = GetACP();
    // UTF-8 as the ANSI code page ("Beta: use Unicode UTF-8") takes no flags.
    const bool utf8 = codePage == CP_UTF8;
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, units, count, out,
                                           static_cast<int>(MaxCharacterBytes), nullptr,
                                           utf8 ? nullptr : &usedDefault);
    if (length <= 0 || usedDefault)
        return 0;
    if (utf8 && length == 3 && static_cast<unsigned char>(out[0]) == 0xEF
        && static_cast<unsigned char>(out[1]) == 0xBF && static_cast<unsigned char>(out[2]) == 0xBD
        && units[0] != 0xFFFD)
        return 0; // a lone surrogate, replaced by U+FFFD
    return static_cast<std::size_t>(length);
}
#endif
} // namespace

LocalBytes ToLocalBytes(const wxString& text, std::size_t maxBytes)
{
    LocalBytes result;
    result.bytes.reserve(text.length());

    std::mbstate_t state{};
    char encoded[MaxCharacterBytes];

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
#ifdef _WIN32
        else if (c != 0)
        {
            // Strings are UTF-16 here: a character beyond U+FFFF is a pair of
            // units, encoded (or replaced) together and never cut apart.
            wchar_t units[2] = {c, 0};
            if (IsHighSurrogate(c) && std::next(it) != text.end()
                && IsLowSurrogate(static_cast<wchar_t>((*std::next(it)).GetValue())))
            {
                units[1] = static_cast<wchar_t>((*std::next(it)).GetValue());
                charactersHere = 2;
            }
            length = EncodeAnsi(units, static_cast<int>(charactersHere), encoded);
            if (length == 0)
            {
                encoded[0] = '?';
                length = 1;
            }
        }
#endif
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
