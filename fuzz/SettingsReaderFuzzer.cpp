// Feeds arbitrary bytes to the notice.ini reader, once from one buffer and
// once through a source that hands them over a few bytes at a time, and
// checks what a load may and may not conclude from them.

#include "SettingsParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Require.h"
#include <cstring>
#include <string_view>

namespace
{
// Returns the input in short odd-sized pieces (1, 3, ..., 15 bytes), the sizes
// taken from the input itself, so a line end, a separator or a zero byte can
// land on either side of a refill of the reader's buffer.
class ChunkedByteSource final : public ByteSource
{
public:
    explicit ChunkedByteSource(std::string_view bytes) : all(bytes), remaining(bytes) {}

    std::size_t ReadSome(char* buffer, std::size_t capacity) override
    {
        if (capacity == 0 || remaining.empty())
            return 0;
        const unsigned char dice = static_cast<unsigned char>(all[reads++ % all.size()]);
        const std::size_t piece = 1 + 2 * (dice % 8);
        const std::size_t count = std::min({piece, capacity, remaining.size()});
        std::memcpy(buffer, remaining.data(), count);
        remaining.remove_prefix(count);
        return count;
    }

private:
    std::string_view all;
    std::string_view remaining;
    std::size_t reads = 0;
};

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithServerHeaderLine(std::string_view bytes)
{
    constexpr std::string_view header = "[server]";
    if (bytes.size() < header.size())
        return false;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (Fold(bytes[i]) != header[i])
            return false;
    // The header line is exactly those 8 bytes: a line end or the end follows.
    return bytes.size() == header.size() || bytes[8] == '\n' || bytes[8] == '\r';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ServerSettings whole;
    const bool wholeLoaded = ParseServerSettings(bytes, whole);

    ServerSettings chunked;
    ChunkedByteSource source(bytes);
    const bool chunkedLoaded = ParseServerSettings(source, chunked);

    // How the bytes arrive must not change what is read.
    Require(wholeLoaded == chunkedLoaded);
    Require(whole.serverHost == chunked.serverHost);
    Require(whole.serverPort == chunked.serverPort);

    Require(whole.serverPort <= 65535);
    if (wholeLoaded)
    {
        Require(StartsWithServerHeaderLine(bytes));
        Require(bytes.find('\0') == std::string_view::npos);
        // The host is taken byte for byte from the file.
        Require(bytes.find(whole.serverHost) != std::string_view::npos);
    }
    return 0;
}
