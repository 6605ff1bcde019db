/* A listening TCP socket on 127.0.0.1 at a port the kernel picks: the notice
 * server that every probe stands in for. */
#ifndef LOOPBACK_LISTENER_H
#define LOOPBACK_LISTENER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

/* Returns the socket and puts its port in *port, or -1 with errno set. */
static int listen_on_loopback(int flags, unsigned* port)
{
    int listener = socket(AF_INET, SOCK_STREAM | flags, 0);
    if (listener < 0)
        return -1;
    struct sockaddr_in addr = {0};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(listener, (struct sockaddr*)&addr, sizeof addr) != 0 || listen(listener, 8) != 0
        || getsockname(listener, (struct sockaddr*)&addr, &length) != 0)
    {
        close(listener);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return listener;
}

#endif
