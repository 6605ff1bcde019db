#include "TerminationSignals.h"

#include <wx/app.h>

#include <csignal>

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
#ifdef __UNIX__
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        wxTheApp->SetSignalHandler(signal, OnTerminationSignal);
#endif
}
