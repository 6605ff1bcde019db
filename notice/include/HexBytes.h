#pragma once

#include <string>
#include <string_view>

// Bytes written out for people and scripts to read: a packet, or a byte of
// text that cannot be shown as it is.

// Appends `byte` as two upper-case hex digits: "0A".
void AppendHexByte(std::string& out, unsigned char byte);

// Bytes as upper-case hex pairs separated by single spaces: "0A 00 0B 00".
std::string HexBytes(std::string_view bytes);
