#include "MessageOutput.h"

// The terminal decodes the local encoding itself: bytes go out as they are.

std::string ArgumentInMessage(const std::string& argument) { return argument; }

std::string LocalBytesInMessage(const std::string& bytes) { return bytes; }

void WriteMessage(std::FILE* stream, const std::string& text) { std::fputs(text.c_str(), stream); }
