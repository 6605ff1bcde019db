#pragma once

#include "VokraNoticeFrame.h"

#include "DialogRecorder.h"
#include "GuiHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/weakref.h>

#include <chrono>
#include <memory>
#include <string>

// A main window built from a notice.ini in a fresh working directory.
class FrameFixture : public testing::Test
{
protected:
    VokraNoticeFrame* MakeFrame(const std::string& ini)
    {
        dir.Write("notice.ini", ini);
        if (!cwd)
            cwd = std::make_unique<WorkingDirectory>(dir.path);
        frame = new VokraNoticeFrame(nullptr, wxID_ANY);
        if (!frame->HasWindow())
        {
            ADD_FAILURE() << "settings did not load:\n" << ini;
            delete frame;
            frame = nullptr;
            return nullptr;
        }
        frame->Show(true);
        RunPendingEvents();
        return frame;
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        RunPendingEvents();
        cwd.reset();
    }

    // Presses Send the way a click does; returns once the handler has (a
    // send that has to wait goes on by itself).
    void ClickSend()
    {
        wxCommandEvent click(wxEVT_BUTTON, VokraNoticeFrame::ID_BTNSEND);
        click.SetEventObject(Control<wxButton>("ID_BTNSEND"));
        Control<wxButton>("ID_BTNSEND")->GetEventHandler()->ProcessEvent(click);
    }

    // Clicks, then lets the window run until the send has ended and its
    // result has been shown, or the window is gone. The outcome's event is
    // handled as the main loop would: not inside wxYield(), which holds the
    // toolkit's log back and so would put the empty host's warning last.
    void PressSend()
    {
        ClickSend();
        const wxWeakRef<VokraNoticeFrame> watched(frame);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (watched && watched->IsSending() && std::chrono::steady_clock::now() < giveUp)
        {
            wxTheApp->ProcessPendingEvents();
            if (watched && watched->IsSending())
                wxMilliSleep(5);
        }
        EXPECT_FALSE(watched && watched->IsSending()) << "the send never ended";
        RunPendingEvents();
    }

    template <typename T>
    T* Control(const char* name)
    {
        T* control = FindNamed<T>(name, frame);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    TempDir dir;
    std::unique_ptr<WorkingDirectory> cwd;
    VokraNoticeFrame* frame = nullptr;
};
