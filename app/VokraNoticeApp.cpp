#include "VokraNoticeApp.h"

#include "DefunctLabels.h"
#include "DroppableLog.h"
#include "LocalText.h"
#include "OpenBoxes.h"
#include "TerminationSignals.h"
#include "Translations.h"
#include "VokraNoticeFrame.h"

#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>

VokraNoticeApp::VokraNoticeApp()
{
#ifdef __WXGTK3__
    // Runs before the toolkit opens the display. GTK would load the OpenGL
    // driver there just to prefer GL-capable visuals, which roughly doubles
    // the start-up time and adds some 50 MB of memory; nothing in this window
    // draws with OpenGL and the visuals look the same. A value the user set wins.
    setenv("GDK_GL", "disable", 0);
#endif
}

bool VokraNoticeApp::OnInit()
{
    // The same windowed log the toolkit would make, set before anything logs.
    delete wxLog::SetActiveTarget(new DroppableLog);

    // Notices are bytes in the user's own encoding (UTF-8 on most desktops);
    // the toolkit leaves the C library in the plain "C" locale otherwise.
    UseLocalEncoding();
    // Before the first window, and before the toolkit's first box.
    LoadTranslations();

    // Before the first box a screen reader may read.
    ReportGoneLabelsAsDefunct();

    // Before any box can be up: a logout may come at any time.
    EndOnTerminationSignals(&VokraNoticeApp::EndQuietly);

    // The base class would parse the command line; arguments are ignored.
    wxInitAllImageHandlers();

    auto* frame = new VokraNoticeFrame(nullptr, wxID_ANY);
    if (!frame->HasWindow())
    {
        // It never had a native window, so nothing can refer to it.
        delete frame;
        settingsFailed = true;
        return true; // a failed start still ends with status 0
    }
    frame->Show(true);
    SetTopWindow(frame);
    mainFrame = frame;
    return true;
}

int VokraNoticeApp::OnRun()
{
    if (settingsFailed && endRequested)
    {
        // Ended while the settings box was up: no further box, so the
        // toolkit's own report of the failed open is dropped unshown.
        if (auto* log = dynamic_cast<DroppableLog*>(wxLog::GetActiveTarget()))
            log->DropPending();
        return 0;
    }
    if (settingsFailed)
    {
        // The toolkit's own report of why the file could not be opened (if it
        // logged one) follows the program's box; then there is nothing to run.
        wxLog::FlushActive();
        return 0;
    }
    return wxApp::OnRun();
}

void VokraNoticeApp::EndQuietly()
{
    VokraNoticeApp& app = wxGetApp();
    app.endRequested = true;
    const bool boxWasOpen = DismissOpenBoxes() > 0;
    if (app.mainFrame)
        app.mainFrame->EndQuietly(boxWasOpen);
    // A window closed from here is deleted at idle time, and a signal, unlike
    // input, does not bring the idle time about by itself.
    wxWakeUpIdle();
    // Without a window (a failed start showing its box) the program ends by
    // itself once the box is gone.
}
