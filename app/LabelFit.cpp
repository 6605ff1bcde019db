#include "LabelFit.h"

#include <wx/stattext.h>

#include <algorithm>

namespace
{
// The width of the label's whole text in its own font. (Its best size will
// not do: an ellipsizing label's best width is the width it was given.) One
// pixel more keeps a rounding of the text's width from ellipsizing it.
int TextWidth(const wxStaticText* label)
{
    return label->GetTextExtent(label->GetLabelText()).x + 1;
}
} // namespace

void FitLabelHeight(wxStaticText* label, int limitY)
{
    const wxRect rect = label->GetRect();
    const int room = std::max(limitY - rect.y, rect.height);
    // The best height is one line of the label's text in its own font (the
    // text is measured unwrapped and without its ellipsis).
    const int needed = label->GetBestSize().y;
    label->SetSize(rect.x, rect.y, rect.width, std::clamp(needed, rect.height, room));
}

void ShareLabelRow(wxStaticText* left, wxStaticText* right, int gap)
{
    const wxRect leftRect = left->GetRect();
    const wxRect rightRect = right->GetRect();
    const int rowWidth = rightRect.GetRight() + 1 - leftRect.x;
    const int rightWidth = std::min(TextWidth(right), rowWidth - leftRect.width - gap);
    right->SetSize(rightRect.GetRight() + 1 - rightWidth, rightRect.y, rightWidth,
                   rightRect.height);
    left->SetSize(leftRect.x, leftRect.y, rowWidth - rightWidth - gap, leftRect.height);
}
