#include "ulvo_gui_wx_listviewcombopopup.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"

#include <gtk/gtk.h>
#include <wx/settings.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ulvo::gui::wx
{

// clang-format off
wxBEGIN_EVENT_TABLE(ListViewComboPopup, wxListBox)
    EVT_MOTION(ListViewComboPopup::onMouseMove)
    EVT_LEFT_DOWN(ListViewComboPopup::onLeftDown)
    EVT_LEFT_UP(ListViewComboPopup::onLeftUp)
    EVT_KEY_DOWN(ListViewComboPopup::onKeyDown)
wxEND_EVENT_TABLE()
    // clang-format on

    ListViewComboPopup::~ListViewComboPopup() = default;

void ListViewComboPopup::Init()
{
    m_valueIndex = -1;
    m_hoverIndex = -1;
}

bool ListViewComboPopup::Create(wxWindow* parent)
{
    const bool created = wxListBox::Create(parent, 1, wxPoint(0, 0), wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                                           wxDefaultValidator, wxS("listBox"));
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    // Every row has the height of one line: GTK then measures no row to show a long list.
    if (m_treeview)
    {
        if (GtkTreeViewColumn* column = gtk_tree_view_get_column(m_treeview, 0))
        {
            gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
            gtk_tree_view_column_set_expand(column, TRUE);
        }
        gtk_tree_view_set_fixed_height_mode(m_treeview, TRUE);
    }
    // An overlay bar shows only while the pointer moves, so a long list would look like its first
    // ten entries. The list is as wide as its widest entry: a bar across would only hide a row.
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(m_widget), FALSE);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_widget), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    if (App::themeMode() == 1)
    {
        SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
        SetForegroundColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
    }
    return created;
}

void ListViewComboPopup::select(int index)
{
    SetSelection(index < 0 ? wxNOT_FOUND : index);
    m_valueIndex = GetSelection();
}

void ListViewComboPopup::SetStringValue(const wxString& text)
{
    select(FindString(text, true));
}

wxString ListViewComboPopup::GetStringValue() const
{
    return m_valueIndex < 0 ? wxString() : GetString(m_valueIndex);
}

wxSize ListViewComboPopup::DoGetBestSize() const
{
    if (m_bestSize != wxDefaultSize)
        return m_bestSize;
    MeasuringDC dc = MakeMeasuringDC(GetFont());
    const wxSize x = dc.GetTextExtent(wxS("X"));
    const int count = static_cast<int>(GetCount());
    const int widest = widestItemWidth(dc);
    // As the toolkit's list sizes itself: a margin of three characters, three to ten whole rows
    // inside the frame, and never less than the toolkit needs for the frame and a scroll bar.
    m_bestSize = wxSize(
        std::max(3 * x.x, widest) + 3 * x.x + std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X)),
        std::max(rowHeight(x.y + 4) * std::clamp(count, 3, 10), scrollBarHeight()) + frameHeight());
    return m_bestSize;
}

// The list is not shown when its size is asked for, so its rows are measured as the toolkit
// will lay them out: the tallest cell and the space between rows.
int ListViewComboPopup::rowHeight(int fallback) const
{
    GtkTreeViewColumn* column = m_treeview != nullptr ? gtk_tree_view_get_column(m_treeview, 0) : nullptr;
    if (column == nullptr)
        return fallback;
    int cellHeight = 0;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
    for (GList* cell = cells; cell != nullptr; cell = cell->next)
    {
        int height = 0;
        gtk_cell_renderer_get_preferred_height(GTK_CELL_RENDERER(cell->data), GTK_WIDGET(m_treeview), &height,
                                               nullptr);
        cellHeight = std::max(cellHeight, height);
    }
    g_list_free(cells);
    if (cellHeight == 0)
        return fallback;
    int separator = 0;
    gtk_widget_style_get(GTK_WIDGET(m_treeview), "vertical-separator", &separator, nullptr);
    return cellHeight + separator;
}

// The scroll bar's own least height: the size request GTK reports for the whole list holds the
// size it was last shown at, so a list that lost entries would keep it.
int ListViewComboPopup::scrollBarHeight() const
{
    int least = 0;
    gtk_widget_get_preferred_height(gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(m_widget)), &least,
                                    nullptr);
    return least;
}

int ListViewComboPopup::frameHeight() const
{
    GtkStyleContext* style = gtk_widget_get_style_context(m_widget);
    const GtkStateFlags state = gtk_style_context_get_state(style);
    GtkBorder border;
    GtkBorder padding;
    gtk_style_context_get_border(style, state, &border);
    gtk_style_context_get_padding(style, state, &padding);
    return border.top + border.bottom + padding.top + padding.bottom;
}

int ListViewComboPopup::widestItemWidth(wxDC& dc) const
{
    // Measuring every text of a long list takes most of the time of opening it; the sum of the
    // characters' widths ranks the items, and only the widest few are measured exactly.
    constexpr std::size_t kMeasured = 32;
    std::unordered_map<wxUniChar::value_type, int> characterWidths;
    std::vector<std::pair<int, int>> estimates;
    estimates.reserve(GetCount());
    for (unsigned int i = 0; i < GetCount(); ++i)
    {
        int estimate = 0;
        for (const wxUniChar character : GetString(i))
        {
            auto [found, inserted] = characterWidths.try_emplace(character.GetValue(), 0);
            if (inserted)
                found->second = dc.GetTextExtent(wxString(character)).x;
            estimate += found->second;
        }
        estimates.emplace_back(estimate, static_cast<int>(i));
    }
    const std::size_t measured = std::min(kMeasured, estimates.size());
    std::partial_sort(estimates.begin(), estimates.begin() + static_cast<std::ptrdiff_t>(measured),
                      estimates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = 0;
    for (std::size_t i = 0; i < measured; ++i)
        widest =
            std::max(widest, dc.GetTextExtent(GetString(static_cast<unsigned int>(estimates[i].second))).x);
    return widest;
}

wxSize ListViewComboPopup::GetAdjustedSize(int minWidth, int, int maxHeight)
{
    const wxSize best = GetBestSize();
    return wxSize(std::max(minWidth, best.x), std::min(best.y, maxHeight));
}

void ListViewComboPopup::hover(int index)
{
    SetSelection(index);
    m_hoverIndex = index;
}

void ListViewComboPopup::choose()
{
    Dismiss();
    valueChosen();
}

void ListViewComboPopup::onMouseMove(wxMouseEvent& event)
{
    const int index = HitTest(event.GetPosition());
    if (index != wxNOT_FOUND)
        hover(index);
    event.Skip();
}

void ListViewComboPopup::onLeftDown(wxMouseEvent&)
{
    select(m_hoverIndex);
}

void ListViewComboPopup::onLeftUp(wxMouseEvent&)
{
    choose();
}

void ListViewComboPopup::onKeyDown(wxKeyEvent& event)
{
    if (event.HasAnyModifiers() || event.ShiftDown())
    {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        select(m_hoverIndex);
        choose();
        return;
    case WXK_UP:
    case WXK_DOWN:
    {
        const int count = static_cast<int>(GetCount());
        if (count == 0)
            return;
        const int step = event.GetKeyCode() == WXK_UP ? -1 : 1;
        hover(std::clamp(GetSelection() + step, 0, count - 1));
        return;
    }
    default:
        event.Skip();
    }
}

} // namespace ulvo::gui::wx
