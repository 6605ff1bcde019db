/*
 * Implements the descriptor calls with POSIX functions; the check by path uses stat, which follows
 * links and opens nothing.
 */
#include "SystemFile.h"

#include "FileByteSource.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenForReading(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

void CloseFile(int fd) { close(fd); }

long ReadFile(int fd, char* buffer, std::size_t capacity)
{
    long count = 0;
    // A signal can interrupt read before any byte arrives; without the retry FileByteSource would
    // take that for the end of the input.
    do
        count = static_cast<long>(read(fd, buffer, capacity));
    while (count < 0 && errno == EINTR);
    return count;
}

bool IsRegularFile(int fd)
{
    struct stat st = {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool IsNonRegularFile(const std::string& path)
{
    struct stat st = {};
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}
