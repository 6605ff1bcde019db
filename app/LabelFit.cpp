#include "LabelFit.h"

#include <wx/stattext.h>

#include <algorithm>

void FitLabelHeight(wxStaticText* label, int limitY)
{
    const wxRect rect = label->GetRect();
    const int room = std::max(limitY - rect.y, rect.height);
    // The best height is one line of the label's text in its own font (the
    // text is measured unwrapped and without its ellipsis).
    const int needed = label->GetBestSize().y;
    label->SetSize(rect.x, rect.y, rect.width, std::clamp(needed, rect.height, room));
}
