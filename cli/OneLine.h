#pragma once

#include <string>
#include <string_view>

// The user's own text (a host, a path, an argument) inside a one-line
// message: control bytes, a line break or an escape sequence among them,
// are shown as \xHH, so the message stays one line and the terminal is left alone.
std::string OneLine(std::string_view text);
