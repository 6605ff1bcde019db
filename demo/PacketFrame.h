#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vokra::demo
{
// The bytes of one connection's packet as they arrive. The length in its
// header says where the packet ends, and nothing after that end is taken:
// TCP keeps no boundaries between writes, so however the stream is cut into
// reads, the same bytes make the same packet.
class PacketFrame
{
public:
    // How many more bytes the packet needs before it can be judged; 0 once it can.
    std::size_t Wanted() const;
    bool Complete() const { return Wanted() == 0; }

    // Takes from the start of `arrived` what the packet still needs, and
    // returns how many bytes that was; the rest is not the packet's.
    std::size_t Take(std::string_view arrived);

    const std::string& Bytes() const { return bytes; }

private:
    std::string bytes;
};
} // namespace vokra::demo
