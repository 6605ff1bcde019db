#pragma once

#include <fcntl.h>

namespace vokra::demo
{
// Adds descriptor flags (FD_CLOEXEC) and status flags (O_NONBLOCK) to `fd`.
inline bool AddDescriptorFlags(int fd, int fdFlags, int statusFlags)
{
    const int fdOld = fcntl(fd, F_GETFD);
    const int statusOld = fcntl(fd, F_GETFL);
    return fdOld >= 0 && statusOld >= 0 && fcntl(fd, F_SETFD, fdOld | fdFlags) == 0
           && fcntl(fd, F_SETFL, statusOld | statusFlags) == 0;
}
} // namespace vokra::demo
