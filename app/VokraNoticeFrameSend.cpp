// The frame's Send: the press starts a send that the frame owns and returns;
// the outcome comes back as an event of its own, where the box is shown and
// then the connection closed.

#include "VokraNoticeFrame.h"

#include "BackgroundSend.h"
#include "NoticePacket.h"
#include "WindowText.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <optional>
#include <string>

VokraNoticeFrame::~VokraNoticeFrame()
{
    // Before the window goes: from here on the send posts it nothing.
    send.reset();
}

void VokraNoticeFrame::OnSendClicked(wxCommandEvent& /*event*/)
{
    // One send at a time: a press while one is under way does nothing.
    if (send)
        return;

    focusBeforeSend = wxWindow::FindFocus();
    // The send writes as soon as it is connected, so the text is read now.
    // Nothing comes before it: a send to a nearby address is over by the
    // time the constructor returns.
    const std::optional<std::string> packet
        = BuildNoticePacket(MessageToLocalBytes(messageText->GetValue()).bytes);
    if (!packet) // the length guard keeps the text short enough: not reached
    {
        ShowSendBox(false);
        return;
    }
    const auto wait = std::chrono::seconds(sendWaitSeconds);
    // Safe from the worker thread; the send is ended before this frame is.
    auto finished = [this] { QueueEvent(new wxThreadEvent(wxEVT_THREAD, ID_SENDFINISHED)); };
    send = std::make_unique<BackgroundSend>(settings.serverHost, settings.serverPort, *packet,
                                            SendLimits::Each(wait, wait), finished);
    // Disabled only while the send waits, not for one that is already over.
    if (!send->IsFinished())
        sendButton->Disable();
}

void VokraNoticeFrame::OnSendFinished(wxThreadEvent& /*event*/)
{
    // About keeps the result until it is closed.
    if (!aboutShown)
        ShowSendResult();
}

void VokraNoticeFrame::ShowSendResult()
{
    // A send that was cancelled, or whose result is already shown, has
    // nothing more to say.
    if (!send || !send->IsFinished())
        return;
    // Taken off the frame before the box: its event loop may bring another
    // outcome event or a close, and neither may find this send again.
    const std::unique_ptr<BackgroundSend> finished = std::move(send);
    const SendResult result = finished->Result();
    if (settings.serverHost.empty())
    {
        // The words users of this tool have always seen for an empty host.
        wxLogWarning("Trying to solve a NULL hostname: giving up");
    }
    sendButton->Enable();
    wxLog::FlushActive(); // the warning comes before the result
    const wxWeakRef<VokraNoticeFrame> alive(this);
    ShowSendBox(result.Succeeded());

    // The connection stays open while the box is up.
    finished->CloseConnection();

    if (alive && !IsBeingDeleted() && focusBeforeSend && focusBeforeSend->IsEnabled())
        focusBeforeSend->SetFocus();
}

void VokraNoticeFrame::ShowSendBox(bool sent)
{
    if (sent)
        wxMessageBox("Message successfully sent!", "Info", wxICON_INFORMATION);
    else
        wxMessageBox("Failed to connect server.", "Error", wxICON_ERROR);
}

void VokraNoticeFrame::OnCloseWindow(wxCloseEvent& event)
{
    // Closing never waits for a send: cancelled, its worker ends at once (a
    // name lookup that hangs is left to finish alone), and its outcome is
    // never shown. Then the toolkit's own close destroys the window.
    send.reset();
    event.Skip();
}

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
