#include "TerminationSignals.h"

#include <wx/app.h>

#include <csignal>

#ifdef __UNIX__
namespace
{
void (*onTermination)() = nullptr;

void OnTerminationSignal(int /*signal*/)
{
    if (onTermination)
        onTermination();
}
} // namespace

void EndOnTerminationSignals(void (*endQuietly)())
{
    onTermination = endQuietly;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        wxTheApp->SetSignalHandler(signal, OnTerminationSignal);
}
#else
// Elsewhere a session's end reaches the window as a close.
void EndOnTerminationSignals(void (*)()) {}
#endif
