#pragma once

#include <cstddef>
#include <string_view>

// A forward-only supply of raw bytes, so the settings parser can read a file,
// a stream or a buffer in memory alike.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    // Fills up to `capacity` bytes; 0 means the end (a read error counts as the end).
    virtual std::size_t ReadSome(char* buffer, std::size_t capacity) = 0;
};

class MemoryByteSource final : public ByteSource
{
public:
    explicit MemoryByteSource(std::string_view bytes) : remaining(bytes) {}

    std::size_t ReadSome(char* buffer, std::size_t capacity) override;

private:
    std::string_view remaining;
};
