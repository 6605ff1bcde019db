/*
 * The text-change handler has an empty body and leaves the text alone.
 */
#include "VokraNoticeFrame.h"

void VokraNoticeFrame::OnMessageTextChanged(wxCommandEvent& /*event*/)
{
}
