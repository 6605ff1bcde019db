#pragma once

#include <string>
#include <utility>

// How one attempt to deliver a notice ended, classified once for every front
// end: the window shows its box from it, the command line its message and
// exit status.
enum class SendOutcome
{
    Sent,           // the server's TCP acknowledged every byte (see `acknowledged`)
    NoServer,       // an empty host or the any-address: nothing to connect to
    LookupFailed,   // the name does not resolve
    Refused,        // nothing listening there
    Unreachable,    // no route, or the connection failed otherwise
    TimedOut,       // the deadline passed before a connection was made
    Unacknowledged, // written, but the server's TCP never acknowledged it all in time
    WriteFailed,    // connected, then reset or failed while writing
    Cancelled,      // another thread called Cancel()
};

struct SendResult
{
    SendResult(SendOutcome outcome = SendOutcome::Sent, std::string reason = {})
        : outcome(outcome),
          reason(std::move(reason))
    {}

    SendOutcome outcome;
    // The system's own words for the failure (strerror, gai_strerror), or
    // what made the host no server; empty when there is nothing to add.
    std::string reason;
    // Sent: the address that took the notice, written out ("127.0.0.1", "::1").
    std::string address;
    // Sent: true when the server's TCP acknowledged every byte; false where
    // the system cannot tell, and the bytes were only handed to it.
    bool acknowledged = false;

    bool Succeeded() const { return outcome == SendOutcome::Sent; }
};
