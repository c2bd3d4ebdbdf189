/*
 * Binds a header control to a model's column titles and reports what happens to the columns
 * through signals. A change signal from the model leads to Refresh, which re-reads the titles
 * before it repaints. Mouse input is handled in the base control, whose header events arrive here
 * and become resize, sort and click signals. Widths and sort marks live in the control's items, so
 * they survive a re-read of the titles.
 */
#include "ulvo_gui_wx_headerview.h"

#include "ulvo_gui_app.h"

#include <wx/settings.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <optional>

namespace ulvo::gui::wx
{

UlvoWxHeaderSort headerSortFromMode(ModelSortMode mode)
{
    switch (mode)
    {
    case ModelSortMode::Ascending:
        return UlvoWxHeaderSortUp;
    case ModelSortMode::Descending:
        return UlvoWxHeaderSortDown;
    default:
        return UlvoWxHeaderSortNone;
    }
}

ModelSortMode modeFromHeaderSort(UlvoWxHeaderSort sort)
{
    switch (sort)
    {
    case UlvoWxHeaderSortUp:
        return ModelSortMode::Ascending;
    case UlvoWxHeaderSortDown:
        return ModelSortMode::Descending;
    default:
        return ModelSortMode::None;
    }
}

HeaderView::HeaderView(wxWindow* parent)
{
    Create(parent);
    Bind(wxEVT_SIZE, &HeaderView::onSize, this);
    // The header event handlers do not call Skip(), so these events do not travel on to parent
    // windows; outside code listens to the signals instead.
    Bind(ulvoEVT_HEADER_BEGIN_TRACK, &HeaderView::onBeginTrack, this);
    Bind(ulvoEVT_HEADER_TRACK, &HeaderView::onTrack, this);
    Bind(ulvoEVT_HEADER_END_TRACK, &HeaderView::onEndTrack, this);
    Bind(ulvoEVT_HEADER_CLICK, &HeaderView::onClick, this);
    Bind(ulvoEVT_HEADER_RIGHT_CLICK, &HeaderView::onRightClick, this);
    Bind(wxEVT_MOTION, &HeaderView::onMotion, this);
    if (App::themeMode() == 1)
    {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    }
}

HeaderView::~HeaderView() = default;

void HeaderView::disconnectModel()
{
    if (Model* model = m_model.get())
        model->changedSignal().disconnectReceiver(this);
}

void HeaderView::setModel(const GuardedPtr<Model>& model)
{
    // Must come before the assignment, since it finds the old model through m_model.
    disconnectModel();
    m_model = model;
    Model* bound = m_model.get();
    if (!bound)
    {
        clear();
        return;
    }
    Refresh();
    bound->changedSignal().connect(this, [this] { Refresh(); });
}

void HeaderView::clear()
{
    disconnectModel();
    m_model.reset();
    while (GetItemCount() > 0)
        DeleteFirstItem();
}

// The item setters call repaint(), which bypasses this override; otherwise reading the titles
// would call Refresh again without end.
void HeaderView::Refresh(bool eraseBackground, const wxRect* rect)
{
    readTitles();
    UlvoWxHeaderCtrl::Refresh(eraseBackground, rect);
}

// Works from the end, so remaining columns keep their width and sort mark. Going from 3 to 5
// columns updates items 0 to 2 and inserts 3 and 4 at the default width.
void HeaderView::readTitles()
{
    const Model* model = m_model.get();
    if (!model)
        return;
    const int columns = std::max(model->columnCount(), 0);
    // Items for columns the model no longer has would show stale titles.
    while (GetItemCount() > columns)
        DeleteItem(GetItemCount() - 1);
    for (int k = 0; k < GetItemCount(); ++k)
        SetItemText(k, model->columnHeaderText(k));
    for (int k = GetItemCount(); k < columns; ++k)
        InsertTextItem(k, model->columnHeaderText(k));
}

void HeaderView::setColumnWidth(int column, int width)
{
    // The flag stops a resize handler that sets a width in turn from starting another round.
    if (m_settingWidth || GetItemWidth(column) == width)
        return;
    m_settingWidth = true;
    // Cleared also when a handler throws.
    struct Restore
    {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{m_settingWidth};
    SetItemWidth(column, width);
    m_columnResized(column, width);
}

void HeaderView::fitLastColumn()
{
    const int count = GetItemCount();
    if (count == 0)
        return;
    std::optional<wxWindowUpdateLocker> freeze;
    if (!IsFrozen())
        freeze.emplace(this);
    const int client = GetClientSize().x;
    int others = 0;
    for (int k = 0; k + 1 < count; ++k)
        others += GetItemWidth(k);
    // With a client width of 300 and three items of 80, the last becomes 300 - 160 = 140. When the
    // others already fill the client area it keeps 1 pixel.
    const int width = count == 1 ? client : std::max(client - others, 1);
    SetItemWidth(count - 1, width);
    m_columnResized(count - 1, width);
}

void HeaderView::setSortIndicator(int column, UlvoWxHeaderSort sort)
{
    if (GetItemSort(column) == sort)
        return;
    showSort(column, sort);
}

// At most one column shows an arrow. A handler of the first signal may destroy the view, so the
// second is sent only if it still exists.
void HeaderView::showSort(int column, UlvoWxHeaderSort sort)
{
    for (int k = 0; k < GetItemCount(); ++k)
        SetItemSort(k, k == column ? sort : UlvoWxHeaderSortNone);
    const GuardedPtr<HeaderView> alive(this);
    m_sortChanged(column, sort);
    if (alive)
        m_sortModeChanged(column, modeFromHeaderSort(sort));
}

void HeaderView::setSortOrderStart(int column, UlvoWxHeaderSort sort)
{
    m_sortOrderStart[column] = sort;
}

void HeaderView::setSortOrderStart(int column, ModelSortMode mode)
{
    setSortOrderStart(column, headerSortFromMode(mode));
}

UlvoWxHeaderSort HeaderView::sortOrderStart(int column) const
{
    const auto found = m_sortOrderStart.find(column);
    return found == m_sortOrderStart.end() ? UlvoWxHeaderSortNone : found->second;
}

// With no start set, or an Up start, repeated clicks run None, Up, Down and back to None.
void HeaderView::cycleSort(int column)
{
    UlvoWxHeaderSort start = sortOrderStart(column);
    if (start == UlvoWxHeaderSortNone)
        start = UlvoWxHeaderSortUp;
    UlvoWxHeaderSort next = UlvoWxHeaderSortNone;
    switch (GetItemSort(column))
    {
    case UlvoWxHeaderSortNone:
        next = start;
        break;
    case UlvoWxHeaderSortUp:
        next = start == UlvoWxHeaderSortUp ? UlvoWxHeaderSortDown : UlvoWxHeaderSortNone;
        break;
    default:
        break;
    }
    showSort(column, next);
}

int HeaderView::columnAt(const wxPoint& point) const
{
    // The items stand where the scroll offset puts them.
    wxRect rect(scrollOffset(), 0, 0, GetClientSize().y);
    for (int k = 0; k < GetItemCount(); ++k)
    {
        rect.width = GetItemWidth(k);
        if (rect.Contains(point))
            return k;
        rect.x += rect.width;
    }
    return -1;
}

void HeaderView::updateToolTip(const wxPoint& point)
{
    const Model* model = m_model.get();
    if (!model)
        return;
    const int column = columnAt(point);
    // Outside the columns -1 becomes 2147483647, so the model is asked with a non-negative column
    // number.
    const String tip = model->columnHeaderData(ModelIndex(0, column & 0x7FFFFFFF), RoleToolTip).toString();
    if (tip != GetToolTipText())
        SetToolTip(tip);
}

void HeaderView::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_autoFitLastColumn)
        fitLastColumn();
}

void HeaderView::onBeginTrack(UlvoWxHeaderEvent&)
{
    if (m_autoFitLastColumn)
        fitLastColumn();
}

void HeaderView::onTrack(UlvoWxHeaderEvent& event)
{
    // The control already holds the tracked width when this event arrives.
    m_columnResized(event.column, GetItemWidth(event.column));
}

void HeaderView::onEndTrack(UlvoWxHeaderEvent& event)
{
    const GuardedPtr<HeaderView> alive(this);
    m_columnResized(event.column, GetItemWidth(event.column));
    // With a client width of 300 and three items of 80, dragging the first to 120 leaves 300 - 200
    // = 100 for the last.
    if (alive && m_autoFitLastColumn)
        fitLastColumn();
}

void HeaderView::onClick(UlvoWxHeaderEvent& event)
{
    const GuardedPtr<HeaderView> alive(this);
    // Sorting comes first, so click handlers already see the new sort mark.
    if (m_sortOnClick == 1)
        cycleSort(event.column);
    if (alive)
        m_columnClicked(event.column);
}

void HeaderView::onRightClick(UlvoWxHeaderEvent& event)
{
    m_columnRightClicked(event.column);
}

void HeaderView::onMotion(wxMouseEvent& event)
{
    // Bound handlers run before the base class's event table; without Skip() the base would get no
    // motion, and drags and hover would stop working.
    event.Skip();
    updateToolTip(event.GetPosition());
}

} // namespace ulvo::gui::wx
