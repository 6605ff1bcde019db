#include "LayoutScale.h"

#include <wx/font.h>
#include <wx/settings.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>

namespace
{
// The font the layout was drawn for: 10 points at 96 DPI.
constexpr double LayoutFontPoints = 10.0;
constexpr double LayoutDpi = 96.0;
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

LayoutScale::LayoutScale(const wxWindow* window) : window(window)
{
#ifndef __WXMSW__
    factor = TextScaleFactor();
#endif
}

wxPoint LayoutScale::operator()(const wxPoint& point) const
{
    return wxPoint((*this)(point.x), (*this)(point.y));
}

wxSize LayoutScale::operator()(const wxSize& size) const
{
    return wxSize((*this)(size.x), (*this)(size.y));
}

int LayoutScale::operator()(int length) const
{
#ifdef __WXMSW__
    return window->FromDIP(length);
#else
    return wxRound(length * factor);
#endif
}
