/*
 * Turns bytes into hex text, one digit for each four bits: 0x2F gives 2, then F.
 */
#include "HexBytes.h"

void AppendHexByte(std::string& out, unsigned char byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

std::string HexBytes(std::string_view bytes)
{
    std::string line;
    // 3 bytes take 8 characters, within the 9 reserved.
    line.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i != 0)
            line += ' ';
        AppendHexByte(line, static_cast<unsigned char>(bytes[i]));
    }
    return line;
}
