#pragma once

#include <cwchar>
#include <string_view>

// One character in the local encoding: the part of the text conversion that
// differs by platform (posix/CLibraryCharacters.cpp, windows/CodePageCharacters.cpp).

struct EncodedCharacter
{
    static constexpr std::size_t capacity = 16; // glibc's MB_LEN_MAX; beyond any encoding's longest
    char bytes[capacity];
    std::size_t length = 0;
    std::size_t unitsUsed = 1; // wide code units the character took
    bool standIn = false;      // '?' in place of the character
};

// The stand-in for a character the encoding lacks.
void SetQuestionMark(EncodedCharacter& out);

// Encodes the character at text[at] (on Windows a surrogate pair counts as
// one), '?' if the local encoding has no bytes for it. `state` carries a
// stateful encoding's shift state from one character to the next.
EncodedCharacter EncodeLocalCharacter(std::wstring_view text, std::size_t at,
                                      std::mbstate_t& state);
