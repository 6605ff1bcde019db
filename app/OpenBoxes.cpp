#include "OpenBoxes.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

int DismissOpenBoxes()
{
    int dismissed = 0;
#ifdef __WXGTK__
    // Message boxes run as modal GTK dialogs (gtk_dialog_run); a response
    // ends the dialog's own loop.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
    {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (GTK_IS_DIALOG(window) && gtk_widget_get_visible(window)
            && gtk_window_get_modal(GTK_WINDOW(window)))
        {
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
            ++dismissed;
        }
    }
    g_list_free(windows);
#endif
    return dismissed;
}
