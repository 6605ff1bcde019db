#include "../support/FrameFixture.h"

#include "VokraVersion.h"

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <fstream>
#include <string>

namespace
{
// KEY's value in the release's identity file, as every artefact reads it.
std::string Identity(const std::string& key)
{
    std::ifstream file(VOKRA_RELEASE_IDENTITY);
    std::string line;
    while (std::getline(file, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    ADD_FAILURE() << "no " << key << " in " VOKRA_RELEASE_IDENTITY;
    return {};
}

class MenuCommandsTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        MakeFrame("[Server]\nhost=127.0.0.1\nport=9\n");
        ASSERT_TRUE(frame->HasWindow());
    }

    void Command(long id)
    {
        wxCommandEvent event(wxEVT_MENU, static_cast<int>(id));
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
};

TEST_F(MenuCommandsTest, AboutSaysWhatTheToolIsAndWhoMadeIt)
{
    DialogRecorder dialogs;
    Command(VokraNoticeFrame::ID_MNUABOUT);

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The version is the product's one version, the author and the address
    // the release's, whatever they are now.
    EXPECT_EQ(dialogs.boxes[0].message, "Vokra Notice Tool v" VOKRA_VERSION_STRING "\n"
                                        "Written by the " + Identity("PUBLISHER") + "\n"
                                        "Contact: " + Identity("SUPPORT_EMAIL") + "\n"
                                        "\n"
                                        "Please do not abuse of this tool.");
    EXPECT_EQ(dialogs.boxes[0].caption, "About");
    EXPECT_EQ(dialogs.boxes[0].style & wxICON_MASK, wxICON_INFORMATION);
    EXPECT_EQ(dialogs.boxes[0].style & (wxYES_NO | wxCANCEL), 0);
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(MenuCommandsTest, F1OpensAbout)
{
    DialogRecorder dialogs;
    auto* text = Control<wxTextCtrl>("ID_TXTMESSAGE");
    frame->Raise();
    text->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == text; }));

    wxUIActionSimulator().Char(WXK_F1);
    ASSERT_TRUE(RunEventsUntil([&] { return !dialogs.boxes.empty(); }));
    RunPendingEvents();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "About");
    EXPECT_EQ(text->GetValue(), "");
}

// Quit asks nothing (any box would fail the test) and nothing vetoes it: the
// window goes at the next idle time and, being the last one, ends the main loop.
TEST_F(MenuCommandsTest, QuitEndsTheWindowAndTheMainLoop)
{
    wxWeakRef<VokraNoticeFrame> window(frame);
    frame = nullptr; // the fixture must not destroy it again

    bool thereRightAfterQuit = false;
    wxTheApp->CallAfter([&] {
        wxCommandEvent quit(wxEVT_MENU, static_cast<int>(VokraNoticeFrame::ID_MNUQUIT));
        window->ProcessWindowEvent(quit);
        thereRightAfterQuit = window != nullptr;
    });
    bool timedOut = false;
    wxTimer safety;
    safety.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        timedOut = true;
        wxTheApp->ExitMainLoop();
    });
    safety.StartOnce(5000);

    wxTheApp->OnRun(); // the toolkit's main loop, as the application runs it

    EXPECT_FALSE(timedOut) << "the main loop did not end";
    EXPECT_TRUE(thereRightAfterQuit);
    EXPECT_EQ(window, nullptr);
    if (window)
        window->Destroy();
}
} // namespace
