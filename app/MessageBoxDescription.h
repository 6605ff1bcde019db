#pragma once

#include <wx/string.h>

class wxFocusEvent;
class wxWindow;

// The message box's description for screen readers: where the notice goes
// and how long it may be. A cut by the length guard is otherwise heard only
// as a bell, so it is told there too, in the user's language, and the usual
// description comes back once the focus has left the box (then quietly: a
// screen reader reads out a change only on the control that has the focus).
class MessageBoxDescription
{
public:
    MessageBoxDescription() = default;
    MessageBoxDescription(const MessageBoxDescription&) = delete;
    MessageBoxDescription& operator=(const MessageBoxDescription&) = delete;
    ~MessageBoxDescription();

    void Attach(wxWindow* box, const wxString& host, unsigned long port);
    void TellCut();

private:
    void OnFocusLeft(wxFocusEvent& event);

    wxWindow* box = nullptr;
    wxString usual;
    bool cutTold = false;
};
