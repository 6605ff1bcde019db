#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// The one crossing between the window's Unicode text and the 8-bit bytes of
// the local encoding that notices and settings are made of.

struct LocalBytes
{
    std::string bytes;
    // How many characters of the source text those bytes stand for.
    std::size_t charactersUsed = 0;
};

// Encodes `text` in the local encoding (the C library's current locale).
// Every line break (LF, CR LF or a lone CR) becomes one 0x0A byte, and a
// character the encoding cannot represent becomes '?', so the text is never
// dropped or shortened. Stops before the first character whose bytes would
// go past `maxBytes`, so a character or a line break is never split.
LocalBytes ToLocalBytes(const wxString& text, std::size_t maxBytes = std::string::npos);

// Decodes local-encoding bytes for display; a byte that does not decode
// shows as U+FFFD.
wxString FromLocalBytes(const std::string& bytes);
