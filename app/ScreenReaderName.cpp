#include "ScreenReaderName.h"

#include <wx/stattext.h>

#if defined(__WXMSW__) && wxUSE_ACCESSIBILITY
#include <wx/access.h>

namespace
{
// Answers only the name; everything else (role, state, value, location)
// comes from the system's standard object for the control.
class NamedAccessible final : public wxAccessible
{
public:
    NamedAccessible(wxWindow* control, const wxString& name) : wxAccessible(control), name(name) {}

    wxAccStatus GetName(int childId, wxString* result) override
    {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        *result = name;
        return wxACC_OK;
    }

private:
    const wxString name;
};
} // namespace

void NameForScreenReaders(wxWindow* control, const wxStaticText* label)
{
    // Without the '&' of an access key; the caption does not change later.
    control->SetAccessible(new NamedAccessible(control, label->GetLabelText()));
}
#else
void NameForScreenReaders(wxWindow* /*control*/, const wxStaticText* /*label*/)
{
}
#endif
