#include "VokraNoticeApp.h"

#include "VokraNoticeFrame.h"

#include <wx/image.h>
#include <wx/log.h>

#include <clocale>

bool VokraNoticeApp::OnInit()
{
    // Notices are bytes in the user's own encoding (UTF-8 on most desktops);
    // the toolkit leaves the C library in the plain "C" locale otherwise.
    std::setlocale(LC_CTYPE, "");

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
    return true;
}

int VokraNoticeApp::OnRun()
{
    if (settingsFailed)
    {
        // The toolkit's own report of why the file could not be opened (if it
        // logged one) follows the program's box; then there is nothing to run.
        wxLog::FlushActive();
        return 0;
    }
    return wxApp::OnRun();
}
