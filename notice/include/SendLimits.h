#pragma once

#include <chrono>

// How far a send may wait.
//
// The window gives the connection and the write each a limit of its own,
// as it always has: a server that answers late still gets its full time to
// take the notice. The command line runs from scripts, which need to know
// the longest it can hold them up, so it gives one total for the whole send.
struct SendLimits
{
    using Duration = std::chrono::steady_clock::duration;

    static SendLimits Each(Duration connect, Duration write) { return {connect, write, false}; }
    static SendLimits Total(Duration whole) { return {whole, whole, true}; }

    Duration connect; // from the first step of the send to the connection made
    // From the connection made to the last byte acknowledged by the server.
    Duration write;
    bool oneTotal; // `write` counts from the start too: one deadline for all
};
