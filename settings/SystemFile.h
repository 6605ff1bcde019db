#pragma once

#include <cstddef>
#include <string>

// The system's file calls that FileByteSource needs, on a C runtime file
// descriptor. posix/SystemFile.cpp and windows/SystemFile.cpp each implement
// all of it; CMake compiles the one for the platform.

// A descriptor open for reading, or -1 with errno set. Never waits: a FIFO
// with no writer opens at once (POSIX; Windows has none to wait on).
int OpenForReading(const std::string& path);
void CloseFile(int fd);
// Bytes read, 0 at the end, below 0 on an error.
long ReadFile(int fd, char* buffer, std::size_t capacity);
bool IsRegularFile(int fd);
