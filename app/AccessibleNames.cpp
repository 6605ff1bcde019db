#include "AccessibleNames.h"

#include <wx/stattext.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#elif defined(__WXMSW__) && wxUSE_ACCESSIBILITY
#include <wx/access.h>

namespace
{
// Answers only the name and the description; everything else (role, state,
// value, location) comes from the system's standard object for the control.
class NamedAccessible final : public wxAccessible
{
public:
    NamedAccessible(wxWindow* control, const wxString& name) : wxAccessible(control), name(name) {}

    void SetDescription(const wxString& text) { description = text; }

    wxAccStatus GetName(int childId, wxString* result) override
    {
        if (childId != wxACC_SELF)
            return wxACC_NOT_IMPLEMENTED;
        *result = name;
        return wxACC_OK;
    }

    wxAccStatus GetDescription(int childId, wxString* result) override
    {
        if (childId != wxACC_SELF || description.empty())
            return wxACC_NOT_IMPLEMENTED;
        *result = description;
        return wxACC_OK;
    }

private:
    const wxString name;
    wxString description;
};
} // namespace
#endif

void LabelControlByCaption(wxWindow* control, wxStaticText* caption)
{
#ifdef __WXGTK__
    // The widget that takes the focus (a multi-line text's view, not its
    // scrolled frame) is the one a screen reader announces.
    AtkObject* controlAccessible = gtk_widget_get_accessible(control->GetConnectWidget());
    AtkObject* captionAccessible = gtk_widget_get_accessible(caption->GetHandle());
    atk_object_set_name(controlAccessible, caption->GetLabelText().utf8_str());
    // GTK adds a label-for relation of its own only while the set holds none.
    atk_object_add_relationship(captionAccessible, ATK_RELATION_LABEL_FOR, controlAccessible);
    atk_object_add_relationship(controlAccessible, ATK_RELATION_LABELLED_BY, captionAccessible);
#elif defined(__WXMSW__) && wxUSE_ACCESSIBILITY
    // MSAA names an edit box after the static text just before it in the
    // window order, which here is nothing (the caption comes after its text
    // box, as the tab order wants): answer the name ourselves. The caption
    // does not change later, so its text is taken once, without the '&'.
    control->SetAccessible(new NamedAccessible(control, caption->GetLabelText()));
#else
    // Elsewhere the platform's own naming applies.
    (void)control;
    (void)caption;
#endif
}

void SetAccessibleDescription(wxWindow* control, const wxString& description)
{
#ifdef __WXGTK__
    // ATK tells the screen reader of every change but the first.
    atk_object_set_description(gtk_widget_get_accessible(control->GetConnectWidget()),
                               description.utf8_str());
#elif defined(__WXMSW__) && wxUSE_ACCESSIBILITY
    // Only a control named by LabelControlByCaption answers a description.
    if (auto* accessible = dynamic_cast<NamedAccessible*>(control->GetAccessible()))
    {
        accessible->SetDescription(description);
        wxAccessible::NotifyEvent(wxACC_EVENT_OBJECT_DESCRIPTIONCHANGE, control, wxOBJID_CLIENT,
                                  wxACC_SELF);
    }
#else
    (void)control;
    (void)description;
#endif
}
