#pragma once

#include <cstdio>
#include <string>

// The program's messages to its user, from the text they are made of to the
// stream. Message text is what the platform shows whole: on POSIX the local
// encoding's bytes; on Windows UTF-8, because a console shows every character
// while its code page would make '?' of most of them.

// An argument, as ProgramArguments gives it, as message text.
std::string ArgumentInMessage(const std::string& argument);

// Bytes in the local encoding (a settings file's host, the system's reason
// for an error), as message text.
std::string LocalBytesInMessage(const std::string& bytes);

// Writes message text to `stream` (standard output or standard error). On
// Windows a console gets it as UTF-16 (WriteConsoleW); a file or a pipe gets
// the ANSI code page's bytes, as scripts have always read them ('?' for a
// character the code page lacks). A failure shows in ferror(stream).
void WriteMessage(std::FILE* stream, const std::string& text);
