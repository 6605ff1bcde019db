#pragma once

#include <string>

// How one attempt to deliver a notice ended, classified once for every front
// end: the window shows its box from it, the command line its message and
// exit status.
enum class SendOutcome
{
    Sent,         // every byte handed to the system
    NoServer,     // an empty host or the any-address: nothing to connect to
    LookupFailed, // the name does not resolve
    Refused,      // nothing listening there
    Unreachable,  // no route, or the connection failed otherwise
    TimedOut,     // the deadline passed first
    WriteFailed,  // connected, then reset or failed while writing
    Cancelled,    // another thread called Cancel()
};

struct SendResult
{
    SendOutcome outcome = SendOutcome::Sent;
    // The system's own words for the failure (strerror, gai_strerror), or
    // what made the host no server; empty when there is nothing to add.
    std::string reason;

    bool Succeeded() const { return outcome == SendOutcome::Sent; }
};
