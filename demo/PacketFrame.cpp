#include "PacketFrame.h"

#include "NoticePacketDecoder.h"

#include <algorithm>

namespace vokra::demo
{
std::size_t PacketFrame::Wanted() const { return PacketBytesWanted(bytes); }

std::size_t PacketFrame::Take(std::string_view arrived)
{
    std::size_t taken = 0;
    // The header first, then the rest its length asks for: two rounds at most.
    for (std::size_t wanted = Wanted(); wanted > 0 && taken < arrived.size(); wanted = Wanted())
    {
        const std::size_t part = std::min(wanted, arrived.size() - taken);
        bytes.append(arrived.substr(taken, part));
        taken += part;
    }
    return taken;
}
} // namespace vokra::demo
