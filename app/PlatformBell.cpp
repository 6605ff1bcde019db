#include "PlatformBell.h"

#include <utility>

#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#else
#include <wx/utils.h>
#endif

namespace
{
std::function<void()>& BellHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void RingBell()
{
    if (const auto& hook = BellHook())
    {
        hook();
        return;
    }
#ifdef __WXMSW__
    // The simple beep, not one of the sound scheme's message-box sounds.
    ::MessageBeep(0xFFFFFFFF);
#else
    wxBell();
#endif
}

void SetBellHook(std::function<void()> hook) { BellHook() = std::move(hook); }
