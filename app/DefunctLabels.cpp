/*
 * Puts a wrapper in place of the label accessible class's ref_state_set, which asks the toolkit's
 * own function first and answers "defunct" only where that returns null.
 */
#include "DefunctLabels.h"

#ifdef __WXGTK__
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace
{
AtkStateSet* (*toolkitLabelStates)(AtkObject*) = nullptr;

AtkStateSet* LabelStates(AtkObject* accessible)
{
    if (AtkStateSet* states = toolkitLabelStates(accessible))
        return states;
    AtkStateSet* states = atk_state_set_new();
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
}
} // namespace
#endif

void ReportGoneLabelsAsDefunct()
{
#ifdef __WXGTK__
    // A second pass would save LabelStates as the toolkit's function, and it would then call
    // itself without end.
    if (toolkitLabelStates)
        return;
    // The class stays referenced for the program's life, so the answer stays ours.
    auto* labelClass = ATK_OBJECT_CLASS(g_type_class_ref(GTK_TYPE_LABEL_ACCESSIBLE));
    toolkitLabelStates = labelClass->ref_state_set;
    labelClass->ref_state_set = LabelStates;
#endif
}
