#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

class VokraNoticeFrame;

class VokraNoticeApp : public wxApp
{
public:
    VokraNoticeApp();

    bool OnInit() override;
    int OnRun() override;

private:
    // A logout or a kill: as a close, but with no box left up or shown.
    static void EndQuietly();

    bool settingsFailed = false;
    bool endRequested = false;
    wxWeakRef<VokraNoticeFrame> mainFrame;
};

wxDECLARE_APP(VokraNoticeApp);
