#include "VokraNoticeFrame.h"

#include "BackgroundSend.h"
#include "VokraIdentity.h"
#include "VokraVersion.h"

#include <wx/msgdlg.h>

void VokraNoticeFrame::OnQuitCommand(wxCommandEvent& /*event*/)
{
    // Nothing vetoes this: the toolkit destroys the window at its next idle
    // time, and with the last window gone the main loop ends.
    Close(false);
}

void VokraNoticeFrame::OnAboutCommand(wxCommandEvent& /*event*/)
{
    // A send may end while About is up; its result box comes after About,
    // not on top of it.
    aboutShown = true;
    wxMessageBox("Vokra Notice Tool v" VOKRA_VERSION_STRING "\n"
                 "Written by the " VOKRA_PUBLISHER "\n"
                 "Contact: " VOKRA_SUPPORT_EMAIL "\n"
                 "\n"
                 "Please do not abuse of this tool.",
                 "About", wxICON_INFORMATION);
    aboutShown = false;
    if (send && send->IsFinished())
        CallAfter(&VokraNoticeFrame::ShowSendResult);
}
