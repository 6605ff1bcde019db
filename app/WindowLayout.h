#pragma once

#include <wx/gdicmn.h>

// A control's place in the window's fixed layout.
struct LayoutBox
{
    int x, y, width, height;

    wxPoint Position() const { return wxPoint(x, y); }
    wxSize Size() const { return wxSize(width, height); }
};

// The layout's figures, from WindowLayout.def.
namespace WindowLayout
{
#define VOKRA_LAYOUT(name, x, y, width, height)                                                    \
    inline constexpr LayoutBox name{x, y, width, height};
#include "WindowLayout.def"
#undef VOKRA_LAYOUT
} // namespace WindowLayout
