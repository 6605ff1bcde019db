#pragma once

#include <fstream>
#include <iterator>
#include <string>

// A file's bytes as they are; empty if it cannot be read.
inline std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
