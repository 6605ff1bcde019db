#include "IconResources.h"

#include "EmbeddedResources.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>

namespace
{

// Side length of a square image of `bytes` bytes of RGBA, or 0 if it is not one.
int SquareRgbaSide(std::size_t bytes)
{
    int side = 0;
    while (static_cast<std::size_t>(side + 1) * (side + 1) * 4 <= bytes)
        ++side;
    return static_cast<std::size_t>(side) * side * 4 == bytes ? side : 0;
}

// wxImage keeps colour and alpha apart.
wxImage ImageFromRgba(const unsigned char* rgba, int side)
{
    wxImage image(side, side, false);
    image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const std::size_t pixels = static_cast<std::size_t>(side) * side;
    for (std::size_t p = 0; p < pixels; ++p)
    {
        rgb[3 * p] = rgba[4 * p];
        rgb[3 * p + 1] = rgba[4 * p + 1];
        rgb[3 * p + 2] = rgba[4 * p + 2];
        alpha[p] = rgba[4 * p + 3];
    }
    return image;
}

} // namespace

wxIconBundle LoadIconResource(const wxString& name)
{
    wxIconBundle bundle;
    for (std::size_t i = 0; i < EmbeddedResourceCount; ++i)
    {
        const EmbeddedResource& entry = EmbeddedResourceTable[i];
        if (!name.IsSameAs(wxString::FromAscii(entry.name), false))
            continue;

        const int side = SquareRgbaSide(entry.size);
        if (side == 0)
        {
            // Only a broken build gets here; a window without that one size still works.
            wxLogDebug("Embedded image %zu of resource %s is not square RGBA", i, name);
            continue;
        }
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(ImageFromRgba(entry.data, side)));
        bundle.AddIcon(icon);
    }
    return bundle;
}
