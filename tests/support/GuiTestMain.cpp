// Runs GoogleTest inside a live toolkit application on the test display.
#include "DialogRecorder.h"
#include "FailingLog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

namespace
{
class GuiTestApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    FailingLog::Install();
    int result = 0;
    {
        // An active loop, as under the real main loop: modal waits and socket
        // waits dispatch events through it.
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        // A box no test expected must fail that test, not hang the run.
        DialogRecorder unexpected;
        unexpected.whileShown = [](const DialogRecorder::Box& box) {
            ADD_FAILURE() << "unexpected dialog: " << box.caption << ": " << box.message;
        };
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result == 0 && FailingLog::Count() == 0 ? 0 : 1;
}
