#include "VokraNoticeFrame.h"

#include "LocalText.h"
#include "NoticePacket.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace
{
// Marks a send as under way for as long as the handler runs.
class SendInProgress
{
public:
    SendInProgress(bool& flag, wxWindow* button) : flag(flag), button(button)
    {
        flag = true;
        button->Disable();
    }
    ~SendInProgress()
    {
        flag = false;
        button->Enable();
    }
    SendInProgress(const SendInProgress&) = delete;
    SendInProgress& operator=(const SendInProgress&) = delete;

private:
    bool& flag;
    wxWindow* button;
};
} // namespace

void VokraNoticeFrame::OnSendClicked(wxCommandEvent& /*event*/)
{
    // The waits below turn the event loop: a press queued meanwhile lands here.
    if (sending)
        return;

    // Disabling Send takes the focus off it; it comes back after the box, as
    // it would after any other box, so Return can send again.
    const wxWeakRef<wxWindow> focusBeforeSend = wxWindow::FindFocus();
    bool sent = false;
    bool connected = false;
    NoticeConnection connection(sendWaitSeconds);
    {
        SendInProgress inProgress(sending, sendButton);
        activeConnection = &connection;
        connected = connection.Connect(settings.serverHost, settings.serverPort);
        if (connected && !closeRequested)
        {
            // Read only now: the text may have changed while connecting.
            const std::string message = ToLocalBytes(messageText->GetValue()).bytes;
            sent = connection.WriteAll(BuildNoticePacket(message));
        }
        activeConnection = nullptr;
    }

    if (closeRequested)
    {
        // The window was closed while the send waited: end quietly.
        connection.Close();
        Destroy();
        return;
    }

    // Whatever the toolkit logged on the way (an empty host) comes first.
    wxLog::FlushActive();
    if (sent)
        wxMessageBox("Message successfully sent!", "Info", wxICON_INFORMATION);
    else
        wxMessageBox("Failed to connect server.", "Error", wxICON_ERROR);

    // The connection stays open while the box is up.
    if (connected)
        connection.Close();
    if (focusBeforeSend && focusBeforeSend->IsEnabled())
        focusBeforeSend->SetFocus();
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
    // cut the wait short, and let the handler destroy the window as it returns.
    closeRequested = true;
    Hide();
    if (activeConnection)
        activeConnection->Interrupt();
    if (event.CanVeto())
        event.Veto();
}
