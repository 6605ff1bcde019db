#include "AccessibleNames.h"

#include <wx/stattext.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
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
#else
    // Elsewhere the platform's own naming applies.
    (void)control;
    (void)caption;
#endif
}
