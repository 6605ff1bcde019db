#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/window.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

// Lets the toolkit handle what is queued, including idle-time work such as
// deleting closed windows and flushing the log.
inline void RunPendingEvents()
{
    for (int i = 0; i < 5; ++i)
    {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Turns the event loop until `done` holds or `limit` passes; says which.
inline bool RunEventsUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        RunPendingEvents();
        wxMilliSleep(10);
    }
    return true;
}

template <typename T>
T* FindNamed(const char* name, wxWindow* parent)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
}
