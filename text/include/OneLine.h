#pragma once

#include <string>
#include <string_view>

// A user's bytes (a host, a path, an argument, a notice's text) inside one
// line of a message or a report, so that the line stays one and a terminal
// is left alone: a character that prints is kept as it is; a line feed, a
// carriage return and a tab show as \n, \r and \t; every byte of any other
// control character (C1 ones too) and every byte that does not decode, as
// \xHH with upper-case digits. Set in quotes (`quote` not 0), that quote mark
// and the backslash are preceded by a backslash, so that the text between
// the quotes reads back unambiguously.
//
// On POSIX the bytes are decoded in the local encoding (LC_CTYPE): in the C
// locale every byte from 0x80 up shows as \xHH. On Windows messages are shown
// by characters (a console, the installer's log), never read by a terminal:
// every byte from 0x80 up is kept, for the caller's own conversion.
std::string OneLine(std::string_view bytes, char quote = '\0');

// The same between single quotes, as messages show a value: 'like this'.
std::string SingleQuoted(std::string_view bytes);
