#pragma once

class wxStaticText;

// Grows a one-line label's height to what its font needs, but never past
// `limitY` (the top of the control below it, in the parent's coordinates) and
// never below the height it was given. Position and width stay.
void FitLabelHeight(wxStaticText* label, int limitY);

// Two labels side by side, `left` then the right-aligned `right`, share the
// row they were given by need: `right` shrinks to its text and keeps its right
// edge, and `left` takes the rest but `gap`. `left` never gets narrower than
// it was given; `right` is then cut to fit.
void ShareLabelRow(wxStaticText* left, wxStaticText* right, int gap);
