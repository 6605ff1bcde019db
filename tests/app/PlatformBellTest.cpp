// The bell as the display hears it. The other window tests count rings
// through a hook; here the hook is cleared and the X server, asked on a
// connection of the test's own, reports the bell that the guard rang. (On
// Windows the bell is MessageBeep, which these tests, not built there, leave
// untested.)
#include "../support/FrameFixture.h"

#include "PlatformBell.h"

#include <wx/textctrl.h>

#include <X11/XKBlib.h>

#include <chrono>

namespace
{
// A connection to the test display that is told of every bell rung on it.
class BellNotifications
{
public:
    BellNotifications()
    {
        int major = XkbMajorVersion, minor = XkbMinorVersion, error = 0, reason = 0;
        display = XkbOpenDisplay(nullptr, &xkbEventType, &error, &major, &minor, &reason);
        if (display
            && !XkbSelectEventDetails(display, XkbUseCoreKbd, XkbBellNotify, XkbAllBellEventsMask,
                                      XkbAllBellEventsMask))
        {
            XCloseDisplay(display);
            display = nullptr;
        }
        if (display)
            XSync(display, False);
    }
    ~BellNotifications()
    {
        if (display)
            XCloseDisplay(display);
    }
    BellNotifications(const BellNotifications&) = delete;
    BellNotifications& operator=(const BellNotifications&) = delete;

    bool Listening() const { return display != nullptr; }

    // Bells reported since the last call.
    int Rings()
    {
        int rings = 0;
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == xkbEventType
                && reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify)
                ++rings;
        }
        return rings;
    }

private:
    Display* display = nullptr;
    int xkbEventType = 0;
};

using PlatformBellTest = FrameFixture;

TEST_F(PlatformBellTest, TypingPastTheLimitRingsTheDisplaysBell)
{
    BellNotifications bells;
    ASSERT_TRUE(bells.Listening()) << "the test display offers no XKB bell events";
    SetBellHook({});
    MakeFrame("[Server]\nhost=127.0.0.1\nport=9\n");
    ASSERT_TRUE(frame);
    auto* text = Control<wxTextCtrl>("ID_TXTMESSAGE");
    RunPendingEvents();
    ASSERT_EQ(bells.Rings(), 0);

    text->WriteText(wxString('a', 125)); // at the limit: silent
    RunPendingEvents();
    text->WriteText("b");
    int rings = 0;
    RunEventsUntil([&] { return (rings += bells.Rings()) > 0; }, std::chrono::seconds(5));
    RunPendingEvents();
    rings += bells.Rings();
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(text->GetValue(), wxString('a', 125));
}
} // namespace
