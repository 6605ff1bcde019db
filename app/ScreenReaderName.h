#pragma once

class wxStaticText;
class wxWindow;

// Makes screen readers announce `control` by the text of `label`.
// On Windows (MSAA) the standard name of an edit box comes from the static
// text just before it in the window order; the message caption is created
// after its text box (the order is the tab order), so there the name is
// given explicitly. Elsewhere this does nothing.
void NameForScreenReaders(wxWindow* control, const wxStaticText* label);
