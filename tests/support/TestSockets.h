#pragma once

// The few socket calls the test peers use, the same on POSIX and Winsock.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

using SocketHandle = SOCKET;
using PollEntry = WSAPOLLFD;
using SocketLength = int;
constexpr SocketHandle NoSocket = INVALID_SOCKET;

// Winsock must be started before a test peer makes its first socket.
inline const bool winsockStarted = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}();

inline SocketHandle OpenStreamSocket(int family) { return socket(family, SOCK_STREAM, 0); }
inline void CloseSocket(SocketHandle s) { closesocket(s); }
inline int PollSockets(PollEntry* entries, unsigned count, int milliseconds)
{
    return WSAPoll(entries, count, milliseconds);
}
inline void MakeNonBlocking(SocketHandle s)
{
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}
// Windows lets SO_REUSEADDR take over a port in use; its default is what POSIX
// gets from the option.
inline void AllowQuickRebind(SocketHandle) {}
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using SocketHandle = int;
using PollEntry = pollfd;
using SocketLength = socklen_t;
constexpr SocketHandle NoSocket = -1;

// Not inherited: a peer must not stay open in a program a test starts.
inline SocketHandle OpenStreamSocket(int family)
{
    return socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
}
inline void CloseSocket(SocketHandle s) { close(s); }
inline int PollSockets(PollEntry* entries, unsigned count, int milliseconds)
{
    return poll(entries, count, milliseconds);
}
inline void MakeNonBlocking(SocketHandle s) { fcntl(s, F_SETFL, O_NONBLOCK); }
inline void AllowQuickRebind(SocketHandle s)
{
    const int yes = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}
#endif

template <typename Option>
void SetSocketOption(SocketHandle s, int level, int name, const Option& value)
{
    setsockopt(s, level, name, reinterpret_cast<const char*>(&value), sizeof value);
}
