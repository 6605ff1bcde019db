#include "ResolverError.h"

#include "SocketHeaders.h"
#include "SocketLayer.h"

std::string LookupErrorText(int status, int /*systemError*/)
{
    return SystemErrorText(status);
}

bool MeansNoAddress(int status) { return status == WSAHOST_NOT_FOUND || status == WSANO_DATA; }
