#pragma once

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <vector>

// Answers every modal dialog with OK instead of showing it, and remembers what
// each message box said. An optional callback runs while the "box" is up, so a
// test can look at the world at that moment.
class DialogRecorder : public wxModalDialogHook
{
public:
    struct Box
    {
        std::string message;
        std::string caption;
        long style;
    };

    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }

    std::vector<Box> boxes;
    std::function<void(const Box&)> whileShown;

protected:
    int Enter(wxDialog* dialog) override
    {
        Box box{"", "", 0};
        if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog))
        {
            box.message = message->GetMessage().ToStdString();
            box.caption = message->GetTitle().ToStdString();
            box.style = message->GetMessageDialogStyle();
        }
        else
        {
            box.caption = dialog->GetTitle().ToStdString();
        }
        boxes.push_back(box);
        if (whileShown)
            whileShown(box);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};
