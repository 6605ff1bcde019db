#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

// The window's fixed layout is drawn in pixels for the default desktop: 96 DPI
// and a 10-point interface font. This scales it to the desktop it is shown
// on: with the DPI on Windows, with the interface font's size elsewhere, so
// that larger text gets proportionally larger controls.
class LayoutScale
{
public:
    explicit LayoutScale(const wxWindow* window);
    explicit LayoutScale(double factor) : factor(factor) {}

    // Text grows faster than its point size (hinting, rounding): scales up
    // further, if need be, to the smallest factor at which a text
    // `textWidth` pixels wide, plus a gap of `layoutGap` layout pixels, fits
    // a row `layoutWidth` layout pixels wide, each length rounded as drawn.
    void GrowToFit(int textWidth, int layoutWidth, int layoutGap);

    // Scales down, if need be, so that `layoutSize` fits `room`; never below
    // the layout as drawn.
    void Limit(const wxSize& layoutSize, const wxSize& room);

    double Factor() const { return factor; }

    wxPoint operator()(const wxPoint& point) const;
    wxSize operator()(const wxSize& size) const;
    int operator()(int length) const;

private:
    double factor = 1.0;
};

// How much larger than the layout's own the desktop's interface font is, in
// pixels: 1 for a 10-point font at 96 DPI, never less than 1.
double TextScaleFactor();

// The room a top-level window's client area has on the monitor it opens on:
// that monitor's work area (the screen less its panels) less the window's
// frame and menu bar.
wxSize ClientRoomOnScreen(const wxTopLevelWindow* window);
