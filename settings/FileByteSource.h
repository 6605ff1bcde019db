#pragma once

#include "ByteSource.h"

#include <string>

// Raw bytes of a regular file, read with the system's calls. Opening refuses
// anything that is not a regular file without waiting on it: a FIFO is opened
// non-blocking, so a missing writer cannot hold the caller.
class FileByteSource final : public ByteSource
{
public:
    enum class OpenResult
    {
        Opened,
        CannotOpen,
        NotRegularFile
    };

    FileByteSource() = default;
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // On CannotOpen, `reason` receives the system's text. On Windows `path`
    // is UTF-8.
    OpenResult Open(const std::string& path, std::string& reason);

    std::size_t ReadSome(char* buffer, std::size_t capacity) override;

private:
    int fd = -1;
};

// True when `path` names something (after following links) that is not a
// regular file. Reading such a thing could block for ever (a FIFO with no
// writer) or never end (a device), so it is refused before it is opened.
// False for a regular file and for a path that does not exist at all.
bool IsNonRegularFile(const std::string& path);
