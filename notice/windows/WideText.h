#pragma once

// Windows only: its text is UTF-16, the program's 8-bit strings are either
// the ANSI code page's bytes or, for the command line and file names, UTF-8.

#include <climits>
#include <string>
#include <string_view>

#include <windows.h>

// Decodes `bytes` of `codePage`; a byte that does not decode (or, in UTF-8,
// a form that is no character) becomes U+FFFD or the code page's own default.
inline std::wstring WideFromMultiByte(UINT codePage, std::string_view bytes)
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

inline std::wstring WideFromUtf8(std::string_view bytes)
{
    return WideFromMultiByte(CP_UTF8, bytes);
}

// A lone surrogate becomes U+FFFD.
inline std::string Utf8FromWide(std::wstring_view text)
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
