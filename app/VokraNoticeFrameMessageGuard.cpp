#include "VokraNoticeFrame.h"

#include "WindowText.h"
#include "NoticePacket.h"
#include "PlatformBell.h"

#include <wx/textctrl.h>

namespace
{
// How many leading characters of `text` fit in a notice, in bytes of the
// local encoding; a character or line break that does not fit whole is out.
std::size_t CharactersThatFit(const wxString& text)
{
    return MessageToLocalBytes(text, MaxNoticeLength).charactersUsed;
}

bool IsTooLong(const wxString& text) { return CharactersThatFit(text) < text.length(); }
} // namespace

void VokraNoticeFrame::OnMessageTextChanged(wxCommandEvent& /*event*/)
{
    if (!IsTooLong(messageText->GetValue()))
        return;

    // One ring for every edit that went too far, even when several arrive
    // before the text is cut.
    RingBell();

    // On GTK this event arrives while the text buffer is still inside its
    // insertion (a paste with the middle button or the context menu, text
    // written by the program), and once we return the toolkit goes on with a
    // position into the old text: changing the text here crashes it. So the
    // cut waits for the next turn of the event loop. It is queued on this
    // frame, so it is dropped if the frame goes first.
    if (!messageCutPending)
    {
        messageCutPending = true;
        CallAfter(&VokraNoticeFrame::CutMessageToLimit);
    }
}

void VokraNoticeFrame::CutMessageToLimit()
{
    messageCutPending = false;
    if (IsBeingDeleted())
        return;

    // Measured again: edits may have come in since the cut was asked for.
    const wxString text = messageText->GetValue();
    if (!IsTooLong(text))
        return;

    // The beginning stays, whatever was typed where; a character or a line
    // break that does not fit whole goes whole. ChangeValue sends no event,
    // so the cut is not taken for another edit.
    messageText->ChangeValue(text.Left(CharactersThatFit(text)));
    // The bell is easily missed under speech.
    messageDescription.TellCut();
    if (messageText->GetInsertionPoint() != messageText->GetLastPosition())
        messageText->SetInsertionPointEnd();
}
