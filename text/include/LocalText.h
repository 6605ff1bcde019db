#pragma once

#include <cstddef>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

// The one crossing between Unicode text (the C library's wide characters:
// UTF-32 here, UTF-16 on Windows) and the 8-bit bytes of the local encoding
// that notices and settings are made of. Everything the rest of the program
// needs of text conversion is declared here; the rest of this folder is its own.

// --- Which encoding -------------------------------------------------------

// The encoding notices are written in is the C library's character type
// (LC_CTYPE), taken from the user's environment once at start-up.
//
// Sets LC_CTYPE from the environment. When the environment names a UTF-8
// locale that is not installed here ("de_DE.UTF-8" on a machine with only C),
// uses C.UTF-8 instead: the bytes of every character are the same, where the
// plain C locale would turn all but ASCII into '?'. Returns the locale in effect.
std::string UseLocalEncoding();

// Whether a locale name names the UTF-8 character set: "de_DE.UTF-8",
// "en_US.utf8", "C.UTF-8@euro" do; "de_DE", "ru_RU.KOI8-R" and "C" do not.
bool NamesUtf8Encoding(const std::string& localeName);

// --- Text to bytes and back -----------------------------------------------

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
// so a character or a line break is never split; two characters that the
// encoding writes as one code (BIG5-HKSCS's U+00CA U+0304) go together.
LocalBytes ToLocalBytes(std::wstring_view text, std::size_t maxBytes = std::string::npos);

// The bytes of `text` in the local encoding, every character as itself (line
// breaks and control characters too), or nothing when a character has no
// bytes there: for a value that must mean exactly what was given, such as a
// host name, where a '?' or a look-alike would silently name another.
std::optional<std::string> ToLocalBytesExactly(std::wstring_view text);

// Decodes local-encoding bytes, for display or to take text in; a byte that
// does not decode becomes `replacement` (on Windows, the code page's own
// default character whatever `replacement` is). So does each byte of a form
// that the C library decodes though it is no character (a 5- or 6-byte UTF-8
// form, a value above U+10FFFF); ToLocalBytes makes such a value one '?'.
std::wstring FromLocalBytes(std::string_view bytes, wchar_t replacement = 0xFFFD);

#ifndef _WIN32
// --- One character at a time (POSIX) --------------------------------------
// For a reader that must keep each character's own bytes.

struct DecodedCharacter
{
    wchar_t character = 0;
    // A second character the same bytes stand for, else 0: some encodings
    // have one code for a letter and its accent (BIG5-HKSCS's 88 62 is
    // U+00CA U+0304).
    wchar_t second = 0;
    std::size_t length = 0; // 0: no character starts here
};

// The character that starts `bytes`. Its length is 0 where none does: a byte
// that does not decode, a sequence cut short, or a form that is no character
// (a 5- or 6-byte form, a value above U+10FFFF, a surrogate); `state` is then
// reset. A zero byte is a character of length 1.
DecodedCharacter DecodeLocalCharacter(std::string_view bytes, std::mbstate_t& state);
#else
// --- UTF-8 and UTF-16 (Windows) -------------------------------------------
// The system's text is UTF-16; the command line and file names are UTF-8
// in the program, whatever the ANSI code page.

// A byte that does not decode, or a form that is no character, becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view bytes);
// A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
#endif
