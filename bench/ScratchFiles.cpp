/*
 * Builds ini files of a requested size and keeps their paths in a map keyed by that size, so a
 * repeated request returns before any writing. The map and its directory share one static object,
 * created on the first request.
 */
#include "ScratchFiles.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <stdlib.h>

namespace
{
// Generated files live for the whole benchmark run, in one directory.
struct ScratchDir
{
    TempDir dir;
    std::map<std::size_t, std::string> files;
};

ScratchDir& Scratch()
{
    static ScratchDir dir;
    return dir;
}
} // namespace

const std::string& RepeatedPairsFile(std::size_t bytes)
{
    ScratchDir& dir = Scratch();
    auto found = dir.files.find(bytes);
    if (found != dir.files.end())
        return found->second;

    const std::string pair = "host=10.0.0.5\nport=9000\n";
    std::string chunk;
    while (chunk.size() + pair.size() <= 1 << 20)
        chunk += pair;

    const std::string path = (dir.dir.path / ("pairs-" + std::to_string(bytes) + ".ini")).string();
    std::ofstream out(path, std::ios::binary);
    out << "[Server]\n";
    std::size_t written = 9;
    // For 1048576 bytes, one chunk of 1048560 brings the total to 1048569; the 7 left cannot hold
    // a 24-byte pair, so the file ends there.
    while (written + chunk.size() <= bytes)
    {
        out << chunk;
        written += chunk.size();
    }
    while (written + pair.size() <= bytes)
    {
        out << pair;
        written += pair.size();
    }
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
    return dir.files.emplace(bytes, path).first->second;
}
