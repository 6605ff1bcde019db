/*
 * Turns SIGINT and SIGTERM into a readable pipe end plus a remembered signal number. Nothing here
 * drains the pipe, so once a signal arrives every later poll on it wakes too.
 */
#include "StopSignals.h"

#include "DescriptorFlags.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace vokra::demo
{
namespace
{
// A signal handler reaches only what is static; nothing outside this file does.
int stopPipe[2] = {-1, -1};
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    stopSignal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(stopPipe[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

bool CatchStopSignals()
{
    if (pipe(stopPipe) != 0)
        return false;
    // Non-blocking, so a full pipe cannot hang the handler.
    if (!AddDescriptorFlags(stopPipe[0], FD_CLOEXEC, O_NONBLOCK)
        || !AddDescriptorFlags(stopPipe[1], FD_CLOEXEC, O_NONBLOCK))
        return false;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

int StopSignalDescriptor() { return stopPipe[0]; }

int StopSignalReceived() { return stopSignal; }
} // namespace vokra::demo
