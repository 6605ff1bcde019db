#pragma once

#include "HostAddress.h"

#include <string>

// What the system's resolver answered for one host.
struct LookupAnswer
{
    bool found = false;
    HostAddress address;
    std::string error; // the resolver's words when nothing was found
};

// The first IPv4 address of `host`, from the system's resolver. It may take
// as long as the resolver likes. With `numericOnly` the resolver is not
// asked: only a written-out address is read, at once.
LookupAnswer LookUpAddress(const std::string& host, bool numericOnly);

// The resolver's words for getaddrinfo()'s `status`; `systemError` is errno
// as it stood right after the call. One per platform, beside its sockets.
std::string LookupErrorText(int status, int systemError);
