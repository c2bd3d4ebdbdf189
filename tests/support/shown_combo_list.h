#pragma once
// What the open drop-down of a combo box shows, read from GTK: the height of a row, the rows in
// view, how far the list scrolls and where its scroll bar lies.
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_listviewcombopopup.h"

#include <gtk/gtk.h>

namespace ulvo::testing
{

struct ShownComboList
{
    int rowHeight = 0;
    double page = 0;
    double upper = 0;
    GdkRectangle rows{};
    GdkRectangle bar{};
    bool barShown = false;
};

inline ShownComboList shownComboList(gui::wx::ComboBox& box)
{
    ShownComboList shown;
    GtkTreeView* rows = box.popup()->m_treeview;
    GtkTreePath* first = gtk_tree_path_new_first();
    GdkRectangle row;
    gtk_tree_view_get_background_area(rows, first, nullptr, &row);
    gtk_tree_path_free(first);
    shown.rowHeight = row.height;
    GtkAdjustment* scrolling = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(rows));
    shown.page = gtk_adjustment_get_page_size(scrolling);
    shown.upper = gtk_adjustment_get_upper(scrolling);
    gtk_widget_get_allocation(GTK_WIDGET(rows), &shown.rows);
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(box.popup()->m_widget));
    gtk_widget_get_allocation(bar, &shown.bar);
    shown.barShown = gtk_widget_get_mapped(bar);
    return shown;
}

} // namespace ulvo::testing
