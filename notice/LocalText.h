#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one crossing between Unicode text (the C library's wide characters:
// UTF-32 here, UTF-16 on Windows) and the 8-bit bytes of the local encoding
// that notices and settings are made of.

struct LocalBytes
{
    std::string bytes;
    // How many wide characters (code units) of the source text those bytes
    // stand for, so a caller can cut its own copy of the text at the same place.
    std::size_t charactersUsed = 0;
};

// Encodes `text` in the local encoding: the C library's current locale, or
// on Windows the ANSI code page. Every line break (LF, CR LF or a lone CR)
// becomes one 0x0A byte; a character the encoding cannot represent, and a
// zero character, become '?', so the text is never dropped or shortened.
// Stops before the first character whose bytes would go past `maxBytes`,
// so a character or a line break is never split.
LocalBytes ToLocalBytes(std::wstring_view text, std::size_t maxBytes = std::string::npos);

// Decodes local-encoding bytes, for display or to take text in; a byte that
// does not decode becomes `replacement` (on Windows, the code page's own
// default character whatever `replacement` is). So does each byte of a form
// that the C library decodes though it is no character (a 5- or 6-byte UTF-8
// form, a value above U+10FFFF); ToLocalBytes makes such a value one '?'.
std::wstring FromLocalBytes(std::string_view bytes, wchar_t replacement = 0xFFFD);
