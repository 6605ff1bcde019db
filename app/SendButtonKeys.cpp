#include "VokraNoticeFrame.h"

#include <wx/button.h>

void VokraNoticeFrame::OnSendButtonKeyDown(wxKeyEvent& event)
{
    // GTK presses a focused button from the keyboard by grabbing the keyboard
    // first, which sends crossing events through the whole window and asks
    // the X server for the pointer dozens of times: milliseconds before the
    // click. Return and Enter press Send here instead, at once.
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()
        && sendButton->IsEnabled())
    {
        wxCommandEvent click(wxEVT_BUTTON, ID_BTNSEND);
        click.SetEventObject(sendButton);
        sendButton->ProcessWindowEvent(click);
        return;
    }
    event.Skip();
}
