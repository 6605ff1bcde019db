#include "VokraNoticeFrame.h"

void VokraNoticeFrame::OnSendClicked(wxCommandEvent& /*event*/)
{
}
