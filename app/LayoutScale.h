#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// The window's fixed layout is drawn in pixels for the default desktop: 96 DPI
// and a 10-point interface font. This scales it to the desktop it is shown
// on: with the DPI on Windows (as FromDIP does), with the interface font's
// size elsewhere, so that larger text gets proportionally larger controls.
class LayoutScale
{
public:
    explicit LayoutScale(const wxWindow* window);

    wxPoint operator()(const wxPoint& point) const;
    wxSize operator()(const wxSize& size) const;
    int operator()(int length) const;

private:
    const wxWindow* window;
    double factor = 1.0;
};

// How much larger than the layout's own the desktop's interface font is, in
// pixels: 1 for a 10-point font at 96 DPI, never less than 1.
double TextScaleFactor();
