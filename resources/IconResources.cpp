#include "IconResources.h"

#include "EmbeddedResources.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// wxInitAllImageHandlers() may not have run yet when the main window is built.
void EnsurePngHandler()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
}

} // namespace

wxIconBundle LoadIconResource(const wxString& name)
{
    wxIconBundle bundle;
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        const EmbeddedResource& entry = kEmbeddedResources[i];
        if (!name.IsSameAs(wxString::FromAscii(entry.name), false))
            continue;

        EnsurePngHandler();
        wxMemoryInputStream stream(entry.data, entry.size);
        wxImage image;
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) {
            // Only a broken build gets here; a window without that one size still works.
            wxLogDebug("Embedded image %zu of resource %s is not a readable PNG", i, name);
            continue;
        }
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        bundle.AddIcon(icon);
    }
    return bundle;
}
