#include "SystemFile.h"

#include "FileByteSource.h"
#include "LocalText.h"

#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// Paths are UTF-8 here (the command line's, made from UTF-16): opened by
// their wide names, so that any character of a folder's name is found.
int OpenForReading(const std::string& path)
{
    return _wopen(WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY);
}

void CloseFile(int fd) { _close(fd); }

long ReadFile(int fd, char* buffer, std::size_t capacity)
{
    return _read(fd, buffer, static_cast<unsigned>(capacity > INT_MAX ? INT_MAX : capacity));
}

bool IsRegularFile(int fd)
{
    struct _stat st = {};
    return _fstat(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}

bool IsNonRegularFile(const std::string& path)
{
    struct _stat st = {};
    return _wstat(WideFromUtf8(path).c_str(), &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG;
}
