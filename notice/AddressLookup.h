#pragma once

#include "HostAddress.h"

#include <string>
#include <vector>

// What the system's resolver answered for one host.
struct LookupAnswer
{
    // In the resolver's order, each once.
    std::vector<HostAddress> addresses;
    // Nothing found because the host has no address of the family asked
    // for, or no such name: the other family may still have one.
    bool noAddress = false;
    std::string error; // the resolver's words when nothing was found

    bool Found() const { return !addresses.empty(); }
};

// The addresses of `family` for `host`, from the system's resolver. It may
// take as long as the resolver likes. With `numericOnly` the resolver is not
// asked: only a written-out address is read, at once.
LookupAnswer LookUpAddresses(const std::string& host, HostAddress::Family family, bool numericOnly);
