#include "MessageBoxDescription.h"

#include "AccessibleNames.h"
#include "NoticePacket.h"

#include <wx/intl.h>
#include <wx/window.h>

void MessageBoxDescription::Attach(wxWindow* messageBox, const wxString& host, unsigned long port)
{
    box = messageBox;
    // TRANSLATORS: read by screen readers with the message box: %s is the
    // server's host, %lu its port, %d the most bytes a notice may hold.
    const wxString format = _("Sends to %s, port %lu; at most %d bytes");
    usual = wxString::Format(format, host, port, static_cast<int>(MaxNoticeLength));
    SetAccessibleDescription(box, usual);
    box->Bind(wxEVT_KILL_FOCUS, &MessageBoxDescription::OnFocusLeft, this);
}

MessageBoxDescription::~MessageBoxDescription()
{
    // The box outlives this (the window's children go after its members).
    if (box)
        box->Unbind(wxEVT_KILL_FOCUS, &MessageBoxDescription::OnFocusLeft, this);
}

void MessageBoxDescription::TellCut()
{
    if (!box)
        return;
    cutTold = true;
    // TRANSLATORS: read out by screen readers when typing or a paste went
    // past the limit and the end was dropped; %d is the limit in bytes.
    const wxString format = _("The notice was cut to %d bytes.");
    SetAccessibleDescription(box, wxString::Format(format, static_cast<int>(MaxNoticeLength)));
}

void MessageBoxDescription::OnFocusLeft(wxFocusEvent& event)
{
    event.Skip();
    if (!cutTold)
        return;
    cutTold = false;
    // After the focus has gone on to the next control, or the screen reader
    // would read the usual text out as a change. The call is dropped with
    // the box.
    box->CallAfter([this] { SetAccessibleDescription(box, usual); });
}
