#pragma once

#include <wx/string.h>

class wxStaticText;
class wxWindow;

// Screen readers announce `control` by its caption's text, and each of the two
// points at the other (labelled-by / label-for). The toolkit would otherwise
// tie a caption to the next control that takes the focus, which for a caption
// placed after its control is the wrong one.
void LabelControlByCaption(wxWindow* control, wxStaticText* caption);

// What a screen reader reads after `control`'s name ("where am I" repeats
// it); a change while the control has the focus is read out at once.
void SetAccessibleDescription(wxWindow* control, const wxString& description);
