#pragma once
// How many of the toolkit's tooltip windows are on screen, for tests of tips that must go.
#include <gtk/gtk.h>

#include <string>

namespace ulvo::testing
{

inline int shownToolTipWindows()
{
    int shown = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next)
    {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (gtk_widget_get_visible(window) && std::string(G_OBJECT_TYPE_NAME(window)) == "GtkTooltipWindow")
            ++shown;
    }
    g_list_free(windows);
    return shown;
}

} // namespace ulvo::testing
