#pragma once

#include "ConnectionReport.h"
#include "PacketFrame.h"

#include <optional>

namespace vokra::demo
{
// What one read of a connection brought.
struct StreamRead
{
    bool gotBytes = false;      // some of the packet arrived
    std::optional<ReadEnd> end; // set once the connection is done
    int error = 0;              // the system's code when `end` is Error
};

// Reads what has arrived on the non-blocking connection `fd` into `frame`,
// never more than the packet still needs, so bytes past its end stay unread.
StreamRead ReadArrived(int fd, PacketFrame& frame);
} // namespace vokra::demo
