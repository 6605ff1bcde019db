#pragma once

// What the system's resolver (getaddrinfo) says when it finds nothing. Each
// platform defines these in its own ResolverError.cpp.

#include <string>

// The resolver's words for getaddrinfo()'s `status`; `systemError` is errno
// as it stood right after the call.
std::string LookupErrorText(int status, int systemError);
// Whether `status` says the host has no address of the family asked for, or
// no such name: the other family may still have one.
bool MeansNoAddress(int status);
