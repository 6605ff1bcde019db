#include "FileByteSource.h"

#include "SystemFile.h"

#include <cerrno>
#include <cstring>

FileByteSource::~FileByteSource()
{
    if (fd >= 0)
        CloseFile(fd);
}

FileByteSource::OpenResult FileByteSource::Open(const std::string& path, std::string& reason)
{
    if (fd >= 0)
    {
        CloseFile(fd);
        fd = -1;
    }
    const int opened = OpenForReading(path);
    if (opened < 0)
    {
        const int error = errno;
        // Windows' _open refuses a directory with EACCES: name it for what it is.
        if (IsNonRegularFile(path))
            return OpenResult::NotRegularFile;
        reason = std::strerror(error);
        return OpenResult::CannotOpen;
    }
    if (!IsRegularFile(opened))
    {
        CloseFile(opened);
        return OpenResult::NotRegularFile;
    }
    fd = opened;
    return OpenResult::Opened;
}

std::size_t FileByteSource::ReadSome(char* buffer, std::size_t capacity)
{
    if (fd < 0)
        return 0;
    const long count = ReadFile(fd, buffer, capacity);
    return count > 0 ? static_cast<std::size_t>(count) : 0; // a read error ends the input
}
