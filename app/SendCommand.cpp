#include "VokraNoticeFrame.h"

#include "BackgroundSend.h"
#include "NoticePacket.h"
#include "WindowText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace
{
// Marks a send as under way for as long as the handler runs; the button is
// disabled only while the send itself waits, not while its box is up.
class SendInProgress
{
public:
    SendInProgress(bool& flag, wxWindow* button) : flag(flag), button(button) { flag = true; }
    ~SendInProgress()
    {
        EnableButton();
        flag = false;
    }
    void DisableButton() { button->Disable(); }
    void EnableButton() { button->Enable(); }
    SendInProgress(const SendInProgress&) = delete;
    SendInProgress& operator=(const SendInProgress&) = delete;

private:
    bool& flag;
    wxWindow* button;
};

// Turns the event loop until the worker is done or the window is closing.
// The worker wakes the loop as it finishes; the time-out is only a backstop.
void WaitWithEventsTurning(const BackgroundSend& send, const bool& closeRequested)
{
    wxEventLoopGuarantor ensureLoop;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    constexpr unsigned long backstopMilliseconds = 200;
    while (!send.IsFinished() && !closeRequested)
        loop->DispatchTimeout(backstopMilliseconds);
}
} // namespace

void VokraNoticeFrame::OnSendClicked(wxCommandEvent& /*event*/)
{
    // The wait below turns the event loop: a press queued meanwhile lands here.
    if (sending)
        return;

    // Disabling Send takes the focus away from it; it goes back after the box.
    wxWeakRef<wxWindow> focusBefore(wxWindow::FindFocus());
    SendInProgress inProgress(sending, sendButton);

    // The send writes as soon as it is connected, so the text is read now.
    // Nothing comes before it: a send to a nearby address is over by the
    // time the constructor returns.
    const std::string packet
        = BuildNoticePacket(MessageToLocalBytes(messageText->GetValue()).bytes);
    BackgroundSend send(settings.serverHost, settings.serverPort, packet,
                        std::chrono::seconds(sendWaitSeconds), [] { wxWakeUpIdle(); });
    if (!send.IsFinished())
    {
        inProgress.DisableButton();
        activeSend = &send;
        WaitWithEventsTurning(send, closeRequested);
        activeSend = nullptr;
    }

    if (closeRequested)
    {
        // The window was closed while the send waited: end quietly. The send
        // is cancelled as it goes out of scope.
        Destroy();
        return;
    }

    const SendResult result = send.Result();
    if (settings.serverHost.empty())
    {
        // The words users of this tool have always seen for an empty host.
        wxLogWarning("Trying to solve a NULL hostname: giving up");
    }
    inProgress.EnableButton();
    wxLog::FlushActive(); // the warning comes before the result
    if (result.Succeeded())
        wxMessageBox("Message successfully sent!", "Info", wxICON_INFORMATION);
    else
        wxMessageBox("Failed to connect server.", "Error", wxICON_ERROR);

    // The connection stays open while the box is up.
    send.CloseConnection();

    if (closeRequested)
    {
        Destroy();
        return;
    }
    if (focusBefore && focusBefore->IsEnabled())
        focusBefore->SetFocus();
}

void VokraNoticeFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (!sending)
    {
        event.Skip(); // the toolkit's own close: destroy at the next idle time
        return;
    }
    // Closing must not wait for the send (up to the whole wait), nor free
    // the window under the handler still running on the stack: hide now,
    // cancel the send, and let the handler destroy the window as it returns.
    closeRequested = true;
    Hide();
    if (activeSend)
        activeSend->Cancel();
    if (event.CanVeto())
        event.Veto();
}
