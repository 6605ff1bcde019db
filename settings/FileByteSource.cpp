#include "FileByteSource.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include "windows/WideText.h"

#include <io.h>
#else
#include <unistd.h>
#endif

namespace
{
#ifdef _WIN32
// Paths are UTF-8 here (the command line's, made from UTF-16): opened by
// their wide names, so that any character of a folder's name is found.
int OpenForReading(const char* path) { return _wopen(WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY); }
int CloseFile(int fd) { return _close(fd); }
long ReadFile(int fd, char* buffer, std::size_t capacity)
{
    return _read(fd, buffer, static_cast<unsigned>(capacity > INT_MAX ? INT_MAX : capacity));
}
bool IsRegular(int fd)
{
    struct _stat st {};
    return _fstat(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}
#else
int OpenForReading(const char* path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}
int CloseFile(int fd) { return close(fd); }
long ReadFile(int fd, char* buffer, std::size_t capacity)
{
    long count = 0;
    do
        count = static_cast<long>(read(fd, buffer, capacity));
    while (count < 0 && errno == EINTR);
    return count;
}
bool IsRegular(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
#endif
} // namespace

bool IsNonRegularFile(const std::string& path)
{
#ifdef _WIN32
    struct _stat st {};
    return _wstat(WideFromUtf8(path).c_str(), &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG;
#else
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
#endif
}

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
    const int opened = OpenForReading(path.c_str());
    if (opened < 0)
    {
        const int error = errno;
        // Windows' _open refuses a directory with EACCES: name it for what it is.
        if (IsNonRegularFile(path))
            return OpenResult::NotRegularFile;
        reason = std::strerror(error);
        return OpenResult::CannotOpen;
    }
    if (!IsRegular(opened))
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
