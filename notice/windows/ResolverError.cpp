/*
 * On Windows getaddrinfo() returns Winsock error codes, so the socket error text covers them.
 */
#include "ResolverError.h"

#include "SocketHeaders.h"
#include "SystemSocket.h"

std::string LookupErrorText(int status, int /*systemError*/)
{
    return SystemSocket::ErrorText(status);
}

bool MeansNoAddress(int status) { return status == WSAHOST_NOT_FOUND || status == WSANO_DATA; }
