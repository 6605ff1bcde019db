#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command line as the platform hands it over; posix/ProgramArguments.cpp
// and windows/ProgramArguments.cpp each implement all of it.
//
// An argument is kept as the parser reads it: on POSIX the local encoding's
// bytes as given; on Windows UTF-8 made from the UTF-16 command line, so that
// no character turns into a look-alike (a fullwidth hyphen into an option
// hyphen, Ω into O) before the program sees it.

// The arguments after the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Argument text as characters, for the message ('?' for what does not decode).
std::wstring ArgumentText(std::string_view argument);

// Argument text in the local encoding, as a host to look up ('?' for a
// character the encoding lacks). Messages take ArgumentInMessage instead.
std::string ArgumentInLocalEncoding(const std::string& argument);
