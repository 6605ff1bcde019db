#include "LocalText.h"

#include <climits>

#ifdef _WIN32
#include <windows.h>
#else
#include <cwchar>
#endif

namespace
{
constexpr std::size_t longestCharacterBytes = 16; // glibc's MB_LEN_MAX; beyond any encoding's longest

// One character's bytes in the local encoding, '?' if it has none.
struct Encoded
{
    char bytes[longestCharacterBytes];
    std::size_t length = 0;
    std::size_t unitsUsed = 1; // wide code units the character took
};

void SetQuestionMark(Encoded& out)
{
    out.bytes[0] = '?';
    out.length = 1;
}

#ifdef _WIN32
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

class LocalEncoder
{
public:
    Encoded Encode(std::wstring_view text, std::size_t at)
    {
        Encoded out;
        int units = 1;
        if (IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]))
            units = 2; // one character, never split by a cut
        out.unitsUsed = static_cast<std::size_t>(units);

        int written = 0;
        if (codePage == CP_UTF8)
        {
            // The best-fit flag and a default character are refused for UTF-8;
            // a lone surrogate is the only thing it cannot encode.
            written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, &text[at], units,
                                          out.bytes, sizeof out.bytes, nullptr, nullptr);
        }
        else
        {
            // No best fit: 'é' must not quietly become 'e' in a code page without it.
            BOOL usedDefault = FALSE;
            written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &text[at], units,
                                          out.bytes, sizeof out.bytes, "?", &usedDefault);
            if (usedDefault)
                written = 0;
        }
        if (written <= 0)
            SetQuestionMark(out);
        else
            out.length = static_cast<std::size_t>(written);
        return out;
    }

private:
    const UINT codePage = GetACP();
};
#else
class LocalEncoder
{
public:
    Encoded Encode(std::wstring_view text, std::size_t at)
    {
        static_assert(longestCharacterBytes >= MB_LEN_MAX);
        Encoded out;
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

private:
    std::mbstate_t state{};
};
#endif
} // namespace

LocalBytes ToLocalBytes(std::wstring_view text, std::size_t maxBytes)
{
    LocalBytes result;
    result.bytes.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    LocalEncoder encoder;

    std::size_t at = 0;
    while (at < text.size())
    {
        const wchar_t c = text[at];
        Encoded here;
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
            here = encoder.Encode(text, at);

        if (maxBytes != std::string::npos && result.bytes.size() + here.length > maxBytes)
            break;
        result.bytes.append(here.bytes, here.length);
        result.charactersUsed += here.unitsUsed;
        at += here.unitsUsed;
    }
    return result;
}

#ifdef _WIN32
std::wstring FromLocalBytes(std::string_view bytes, wchar_t /*replacement*/)
{
    if (bytes.empty() || bytes.size() > INT_MAX)
        return std::wstring();
    // Without MB_ERR_INVALID_CHARS, bytes that do not decode come out as U+FFFD
    // (or the code page's own default character).
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), length);
    return text;
}
#else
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
#endif
