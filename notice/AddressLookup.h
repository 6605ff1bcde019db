#pragma once

#include "HostAddress.h"

#include <string>

// What the system's resolver answered for one host.
struct LookupAnswer
{
    bool found = false;
    HostAddress address;
    // Nothing found because the host has no address of the family asked
    // for, or no such name: the other family may still have one.
    bool noAddress = false;
    std::string error; // the resolver's words when nothing was found
};

// The first address of `family` for `host`, from the system's resolver. It
// may take as long as the resolver likes. With `numericOnly` the resolver is
// not asked: only a written-out address is read, at once.
LookupAnswer LookUpAddress(const std::string& host, HostAddress::Family family, bool numericOnly);
