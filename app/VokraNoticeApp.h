#pragma once

#include <wx/app.h>

class VokraNoticeApp : public wxApp
{
public:
    VokraNoticeApp();

    bool OnInit() override;
    int OnRun() override;

private:
    bool settingsFailed = false;
};

wxDECLARE_APP(VokraNoticeApp);
