#include "LoopbackSocket.h"

#include "DescriptorFlags.h"
#include "ListenerCommandLine.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vokra::demo
{
namespace
{
// Reads errno, so it must come straight after the failed call, before close() can change it.
void SayFailed(const char* what)
{
    std::fprintf(stderr, "%s: %s: %s\n", ListenerName, what, std::strerror(errno));
}
} // namespace

std::optional<in_addr> LoopbackAddress(const std::string& host, std::string& error)
{
    // inet_pton takes only dotted numbers, so this one name is mapped by hand and no lookup is
    // made.
    const std::string numeric = host == "localhost" ? "127.0.0.1" : host;
    in_addr address{};
    if (inet_pton(AF_INET, numeric.c_str(), &address) != 1)
    {
        if (host.find(':') != std::string::npos)
            error
                = "--host '" + host + "': only IPv4 loopback addresses (127.0.0.0/8) are supported";
        else
            error = "--host '" + host
                    + "' is not an IPv4 address; use a loopback address such as 127.0.0.1";
        return std::nullopt;
    }
    if ((ntohl(address.s_addr) >> 24) != 127)
    {
        error = "refusing to listen on " + host
                + ": this demo listens on loopback addresses (127.0.0.0/8) only";
        return std::nullopt;
    }
    return address;
}

int OpenListener(const in_addr& host, unsigned port, sockaddr_in& bound)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
    {
        SayFailed("socket");
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Non-blocking, so a client that vanishes between poll() and accept()
    // cannot leave accept() waiting past --timeout.
    if (!AddDescriptorFlags(fd, FD_CLOEXEC, O_NONBLOCK))
    {
        SayFailed("fcntl");
        close(fd);
        return -1;
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = host;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        std::fprintf(stderr, "%s: cannot listen on %s: %s\n", ListenerName,
                     FormatEndpoint(address).c_str(), std::strerror(errno));
        close(fd);
        return -1;
    }
    if (listen(fd, SOMAXCONN) != 0)
    {
        SayFailed("listen");
        close(fd);
        return -1;
    }
    socklen_t length = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
    {
        SayFailed("getsockname");
        close(fd);
        return -1;
    }
    return fd;
}

std::string FormatEndpoint(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

bool WritePortFile(const std::string& path, unsigned port)
{
    // Write beside the target and rename, so a script polling for the file
    // never reads a half-written number.
    const std::string temp = path + ".tmp." + std::to_string(getpid());
    // The process id in the name keeps two running listeners from writing to one temporary file,
    // and O_TRUNC empties a leftover of the same name.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", ListenerName, temp.c_str(),
                     std::strerror(errno));
        return false;
    }
    const std::string content = std::to_string(port) + "\n";
    const bool written
        = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // Kept because close() may overwrite errno before the message is made.
    const int writeErrno = errno;
    // close() stands first so that it runs even after a failed write; some write errors show only
    // there.
    if (close(fd) != 0 || !written)
    {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", ListenerName, temp.c_str(),
                     std::strerror(written ? errno : writeErrno));
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), path.c_str()) != 0)
    {
        std::fprintf(stderr, "%s: cannot rename %s to %s: %s\n", ListenerName, temp.c_str(),
                     path.c_str(), std::strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    return true;
}
} // namespace vokra::demo
