#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A file's bytes as they are; empty if it cannot be read. The path is UTF-8,
// as the build writes it (on Windows the ANSI code page may lack its letters).
inline std::string ReadWholeFile(const char* path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
