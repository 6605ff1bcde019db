#pragma once

namespace vokra::demo
{
// SIGINT and SIGTERM as a descriptor that becomes readable when either
// arrives (a self-pipe): every poll() watches it beside its own descriptor,
// so a signal can never slip in between a check and a wait.

// Installs the handlers; false (errno set) when the pipe or a handler cannot be had.
bool CatchStopSignals();

// Readable once a stop signal has arrived; -1 before CatchStopSignals().
int StopSignalDescriptor();

// The stop signal that arrived, or 0.
int StopSignalReceived();
} // namespace vokra::demo
