/*
 * Copies text byte by byte, escaping control bytes; bytes from 0x80 up pass through, so UTF-8
 * characters survive.
 */
#include "OneLine.h"

#include "HexBytes.h"

std::string OneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
        {
            line += "\\x";
            AppendHexByte(line, byte);
        }
        else
            line += c;
    }
    return line;
}
