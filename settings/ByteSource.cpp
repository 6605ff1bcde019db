/*
 * Hands out a caller-owned buffer piece by piece, dropping from its view what it has copied.
 */
#include "ByteSource.h"

#include <algorithm>
#include <cstring>

std::size_t MemoryByteSource::ReadSome(char* buffer, std::size_t capacity)
{
    const std::size_t count = std::min(capacity, remaining.size());
    if (count > 0)
        std::memcpy(buffer, remaining.data(), count);
    remaining.remove_prefix(count);
    return count;
}
