// The ANSI code page: wide characters are UTF-16, converted without best fit.
// Also the UTF-8 the program keeps the command line and file names in.

#include "EncodedCharacter.h"
#include "LocalText.h"

#include <climits>

#include <windows.h>

namespace
{
// Decodes `bytes` of `codePage`; a byte that does not decode (or, in UTF-8,
// a form that is no character) becomes U+FFFD or the code page's own default.
std::wstring WideFromMultiByte(UINT codePage, std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > INT_MAX)
        return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
    return text;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
} // namespace

// Code pages are stateless through WideCharToMultiByte: `state` is not used.
EncodedCharacter EncodeLocalCharacter(std::wstring_view text, std::size_t at,
                                      std::mbstate_t& /*state*/)
{
    EncodedCharacter out;
    int units = 1;
    if (IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]))
        units = 2; // one character, never split by a cut
    out.unitsUsed = static_cast<std::size_t>(units);

    const UINT codePage = GetACP();
    int written = 0;
    if (codePage == CP_UTF8)
    {
        // The best-fit flag and a default character are refused for UTF-8;
        // a lone surrogate is the only thing it cannot encode.
        written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, &text[at], units, out.bytes,
                                      sizeof out.bytes, nullptr, nullptr);
    }
    else
    {
        // No best fit: 'é' must not quietly become 'e' in a code page without it.
        BOOL usedDefault = FALSE;
        written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &text[at], units, out.bytes,
                                      sizeof out.bytes, "?", &usedDefault);
        if (usedDefault)
            written = 0;
    }
    if (written <= 0)
        SetQuestionMark(out);
    else
        out.length = static_cast<std::size_t>(written);
    return out;
}

std::wstring FromLocalBytes(std::string_view bytes, wchar_t /*replacement*/)
{
    // Without MB_ERR_INVALID_CHARS, bytes that do not decode come out as U+FFFD
    // (or the code page's own default character).
    return WideFromMultiByte(CP_ACP, bytes);
}

std::wstring WideFromUtf8(std::string_view bytes) { return WideFromMultiByte(CP_UTF8, bytes); }

std::string Utf8FromWide(std::wstring_view text)
{
    if (text.size() > INT_MAX)
        return std::string();
    const int size = static_cast<int>(text.size());
    const int length
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}
