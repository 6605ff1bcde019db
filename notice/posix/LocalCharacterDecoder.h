#pragma once

#include <cwchar>
#include <string_view>

// POSIX only (posix/LocalText.cpp): one character at a time of the C library's
// locale, for a reader that must keep each character's own bytes.

struct DecodedCharacter
{
    wchar_t character = 0;
    std::size_t length = 0; // 0: no character starts here
};

// The character that starts `bytes`. Its length is 0 where none does: a byte
// that does not decode, a sequence cut short, or a form that is no character
// (a 5- or 6-byte form, a value above U+10FFFF, a surrogate); `state` is then
// reset. A zero byte is a character of length 1.
DecodedCharacter DecodeLocalCharacter(std::string_view bytes, std::mbstate_t& state);
