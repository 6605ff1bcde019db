#include "ResolverError.h"

#include "SocketHeaders.h"
#include "SocketLayer.h"

std::string LookupErrorText(int status, int systemError)
{
    return status == EAI_SYSTEM ? SystemErrorText(systemError) : gai_strerror(status);
}

bool MeansNoAddress(int status)
{
    switch (status)
    {
    case EAI_NONAME:
#ifdef EAI_NODATA // glibc: the name exists, with no address of the family asked for
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return true;
    default:
        return false;
    }
}
