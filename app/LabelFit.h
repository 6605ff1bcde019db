#pragma once

class wxStaticText;

// Grows a one-line label's height to what its font needs, but never past
// `limitY` (the top of the control below it, in the parent's coordinates) and
// never below the height it was given. Position and width stay.
void FitLabelHeight(wxStaticText* label, int limitY);
