#pragma once

#include "VokraNoticeFrame.h"

#include "DialogRecorder.h"
#include "GuiHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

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
