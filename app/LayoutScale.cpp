#include "LayoutScale.h"

#include <wx/display.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>

namespace
{
// The font the layout was drawn for: 10 points at 96 DPI.
constexpr double LayoutFontPoints = 10.0;
constexpr double LayoutDpi = 96.0;

// Far below a pixel, far above a double's error on these lengths: keeps a
// factor computed to sit on a rounding point on the side it was meant for.
constexpr double RoundingMargin = 1e-6;
} // namespace

double TextScaleFactor()
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const double points = font.GetFractionalPointSize();
    double dpi = LayoutDpi;
#ifdef __WXGTK__
    // GTK draws text at the screen's font resolution, which carries the
    // desktop's text scale (GDK_DPI_SCALE, Xft.dpi); unset, it is 96.
    if (GdkScreen* screen = gdk_screen_get_default())
    {
        const double resolution = gdk_screen_get_resolution(screen);
        if (resolution > 0)
            dpi = resolution;
    }
#endif
    // Compared as points times DPI, so that 13 points at 96 DPI is exactly 1.3.
    return std::max(1.0, points * dpi / (LayoutFontPoints * LayoutDpi));
}

wxSize ClientRoomOnScreen(const wxTopLevelWindow* window)
{
    const int index = wxDisplay::GetFromWindow(window);
    const wxRect area
        = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    return area.GetSize() - (window->GetSize() - window->GetClientSize());
}

LayoutScale::LayoutScale(const wxWindow* window)
{
#ifdef __WXMSW__
    factor = window->GetDPIScaleFactor();
#else
    (void)window;
    factor = TextScaleFactor();
#endif
}

void LayoutScale::GrowToFit(int textWidth, int layoutWidth, int layoutGap)
{
    if (textWidth + (*this)(layoutGap) <= (*this)(layoutWidth) || layoutWidth <= layoutGap)
        return;
    // Lengths round to the nearest pixel. The row is `row` pixels wide from
    // the factor (row - 1/2) / layoutWidth on, and its gap is narrowest
    // there; so the answer is that factor for the narrowest row that holds
    // the text and the gap, row - round(layoutGap (row - 1/2) / layoutWidth)
    // >= textWidth, which comes to this bound:
    const long long width = layoutWidth;
    const long long gap = layoutGap;
    const long long narrowestRow = (width * (2LL * textWidth - 1) - gap) / (2 * (width - gap)) + 1;
    // And wider than now: at this width the gap only widens as the factor grows.
    const long long row = std::max(narrowestRow, static_cast<long long>((*this)(layoutWidth)) + 1);
    factor = (static_cast<double>(row) - 0.5 + RoundingMargin) / layoutWidth;
}

void LayoutScale::Limit(const wxSize& layoutSize, const wxSize& room)
{
    // A length rounds to the nearest pixel, so half a pixel is kept in hand.
    const double largest = std::min((room.x - 0.5) / layoutSize.x, (room.y - 0.5) / layoutSize.y);
    factor = std::min(factor, std::max(1.0, largest));
}

wxPoint LayoutScale::operator()(const wxPoint& point) const
{
    return wxPoint((*this)(point.x), (*this)(point.y));
}

wxSize LayoutScale::operator()(const wxSize& size) const
{
    return wxSize((*this)(size.x), (*this)(size.y));
}

int LayoutScale::operator()(int length) const { return wxRound(length * factor); }
