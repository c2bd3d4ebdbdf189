/*
 * Holds the settings of a channel report and shows its channels in a two-column list, name and
 * chosen statistics. New rows from setChannels, from loading and from the menu all meet in
 * setRows, which redraws the list through refill if they differ. Plain settings go through change,
 * which also marks the project modified; setRows does not, so the menu handler does that itself.
 * Saving and loading share serialize, which splits into two branches only for lists.
 */
#include "config_channelreportview.h"

#include "project_appproject.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>
#include <limits>

namespace
{

struct StatisticName
{
    std::int32_t bit;
    const wchar_t* name;
};

// The order here is the order of the menu entries and of the names in statisticsText, whatever the
// bit values are.
const StatisticName kStatisticNames[] = {
    {kStatMinimum, L"Minimum"},        {kStatMaximum, L"Maximum"},
    {kStatStartValue, L"Start Value"}, {kStatChange, L"Change in Value"},
    {kStatTimeDelta, L"Time Delta"},   {kStatDistanceDelta, L"Distance Delta"},
};

// The highest stored values that name something: the channel axis kind, the last time filter
// ("Straights") and min/max mode ("Column").
constexpr std::int32_t kMaxAxisKind = 4;
constexpr std::int32_t kMaxTimeFilter = 6;
constexpr std::int32_t kMaxMinMaxMode = 3;

// Any 32-bit number is a set of statistics bits; a text that is none keeps the set as it was.
void serializeBits(ulvo::Archive& archive, const wchar_t* name, std::int32_t& bits)
{
    archive.namedValueWithin(name, bits, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max());
}

void serializeAxis(ulvo::Archive& archive, const wchar_t* name, std::vector<ChannelReportAxisItem>& items)
{
    // Declared before enterChild so that its destructor runs on every return below and the archive
    // is back at the caller's level.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(name))
        return;
    // Clearing waits until the child is found: an archive without it leaves the items alone, while
    // an empty child empties them.
    if (archive.isLoading())
        items.clear();
    const std::size_t count = archive.isLoading() ? 0 : items.size();
    if (archive.isLoading())
    {
        ulvo::Archive::ChildIterator it(archive, L"item");
        while (it.next())
        {
            // A fresh item for each entry keeps values of the previous one from carrying over.
            ChannelReportAxisItem item;
            archive.namedValueWithin(L"id", item.item, 0, kMaxAxisKind);
            archive.namedValue(L"shown", item.shown);
            items.push_back(item);
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        // Scoped to the loop body, so each item is left before the next is entered and they become
        // siblings, not nested children.
        ulvo::Archive::LeaveChildGuard leaveItem(archive);
        archive.enterChild(L"item");
        archive.namedValue(L"id", items[i].item);
        archive.namedValue(L"shown", items[i].shown);
    }
}

} // namespace

ChannelReportView::ChannelReportView(wxWindow* parent) : AppPanel(parent, 0, L"ChannelReportView")
{
    // The panel is the parent window and deletes the list, so m_list is a plain pointer that is
    // never deleted here.
    m_list = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_NONE);
    m_list->AppendColumn(ulvo::translate(L"Channel"), wxLIST_FORMAT_LEFT, FromDIP(130));
    m_list->AppendColumn(ulvo::translate(L"Statistics"), wxLIST_FORMAT_LEFT, FromDIP(240));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    m_list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { popupContextMenu(event); });
}

// Compares first, so setting an equal value does not mark the project. Without a project the value
// is still stored.
template<class T>
void ChannelReportView::change(T& field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    if (AppProject* bound = project())
        bound->setModified();
}

void ChannelReportView::setTimeFilter(std::int32_t filter)
{
    change(m_timeFilter, filter);
}

void ChannelReportView::setShowOverlays(bool on)
{
    change(m_showOverlays, on);
}

void ChannelReportView::setShowLayerDelta(bool on)
{
    change(m_showLayerDelta, on);
}

void ChannelReportView::setMinMaxMode(std::int32_t mode)
{
    change(m_minMaxMode, mode);
}

void ChannelReportView::setRowAxis(std::vector<ChannelReportAxisItem> items)
{
    change(m_rowAxis, std::move(items));
}

void ChannelReportView::setColumnAxis(std::vector<ChannelReportAxisItem> items)
{
    change(m_columnAxis, std::move(items));
}

void ChannelReportView::setDefaultStatistics(std::int32_t bits)
{
    change(m_defaultStatistics, bits);
}

void ChannelReportView::setDoubleClickOptions(bool enabled, std::int32_t action)
{
    change(m_doubleClickEnabled, enabled);
    change(m_doubleClickAction, action);
}

void ChannelReportView::setConfigOption(std::int32_t option)
{
    change(m_configOption, option);
}

void ChannelReportView::setChannels(const std::vector<ulvo::String>& names)
{
    // Taken from the old rows before they are replaced. With rows A = 0x1 and B = 0x3, the names
    // B, C, B give B = 0x3 and C = 0x3, from last row B; the second B is skipped.
    const std::int32_t fallback = m_rows.empty() ? m_defaultStatistics : m_rows.back().statistics;
    std::vector<ChannelReportRow> rows;
    for (const ulvo::String& name : names)
    {
        if (std::any_of(rows.begin(), rows.end(),
                        [&](const ChannelReportRow& row) { return row.name == name; }))
            continue;
        const auto old = std::find_if(m_rows.begin(), m_rows.end(),
                                      [&](const ChannelReportRow& row) { return row.name == name; });
        rows.push_back({name, old != m_rows.end() ? old->statistics : fallback});
    }
    setRows(std::move(rows));
}

void ChannelReportView::setRows(std::vector<ChannelReportRow> rows)
{
    // Equal rows return early, since a refill deletes every list item and the selection with them.
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    refill();
}

// Bits without a table entry are ignored and 0 gives an empty text. 0x41 has bits 0 and 6, so it
// gives "Minimum, Change in Value" before translation.
ulvo::String ChannelReportView::statisticsText(std::int32_t bits)
{
    ulvo::String text;
    for (const StatisticName& entry : kStatisticNames)
    {
        if ((bits & entry.bit) == 0)
            continue;
        if (!text.empty())
            text += L", ";
        text += ulvo::translate(entry.name);
    }
    return text;
}

void ChannelReportView::refill()
{
    m_list->DeleteAllItems();
    long index = 0;
    for (const ChannelReportRow& row : m_rows)
    {
        m_list->InsertItem(index, row.name);
        m_list->SetItem(index, 1, statisticsText(row.statistics));
        ++index;
    }
    // An empty list has no item to measure, so the column then keeps its width.
    if (!m_rows.empty())
        m_list->SetColumnWidth(1, wxLIST_AUTOSIZE);
}

void ChannelReportView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"model"))
        return;
    // Loading writes straight into the fields, bypassing change, so opening a project does not
    // mark it modified.
    archive.namedValueWithin(L"time_filter", m_timeFilter, 0, kMaxTimeFilter);
    archive.namedValue(L"show_overlays", m_showOverlays);
    archive.namedValue(L"show_layer_delta", m_showLayerDelta);
    archive.namedValueWithin(L"min_max_mode", m_minMaxMode, 0, kMaxMinMaxMode);
    // Must come before the channels: a loaded row starts from this value and keeps it if its own
    // bits cannot be read.
    serializeBits(archive, L"default_stats", m_defaultStatistics);
    serializeAxis(archive, L"row_axis", m_rowAxis);
    serializeAxis(archive, L"col_axis", m_columnAxis);
    ulvo::Archive::LeaveChildGuard leaveRows(archive);
    if (!archive.enterChild(L"channels"))
        return;
    if (archive.isLoading())
    {
        std::vector<ChannelReportRow> rows;
        ulvo::Archive::ChildIterator it(archive, L"channel");
        while (it.next())
        {
            ChannelReportRow row{{}, m_defaultStatistics};
            archive.namedValue(L"name", row.name);
            serializeBits(archive, L"stats", row.statistics);
            rows.push_back(row);
        }
        // Goes through setRows so that the visible list follows the loaded rows.
        setRows(std::move(rows));
        return;
    }
    for (ChannelReportRow& row : m_rows)
    {
        ulvo::Archive::LeaveChildGuard leaveRow(archive);
        archive.enterChild(L"channel");
        archive.namedValue(L"name", row.name);
        serializeBits(archive, L"stats", row.statistics);
    }
}

void ChannelReportView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                            wxContextMenuEvent* event)
{
    ulvo::gui::wx::MenuPopup* shown = menu.AppendSubMenu(
        ulvo::translate(L"Statistics"), ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"ruler.png")));
    // The handlers hold a guarded pointer instead of this, because the view may be gone by the
    // time one runs.
    ulvo::GuardedPtr<ChannelReportView> self(this);
    for (const StatisticName& entry : kStatisticNames)
    {
        const std::int32_t bit = entry.bit;
        shown->Append(ulvo::translate(entry.name),
                      [self, bit]
                      {
                          ChannelReportView* view = self.get();
                          if (view == nullptr)
                              return;
                          std::vector<ChannelReportRow> rows = view->rows();
                          // The first row decides for all. For Maximum (0x2) with rows 0x1 and
                          // 0x2, the first lacks the bit, so they become 0x3 and 0x2; a second
                          // click clears it, giving 0x1 and 0x0.
                          const bool on = !rows.empty() && (rows.front().statistics & bit) != 0;
                          for (ChannelReportRow& row : rows)
                              row.statistics = on ? (row.statistics & ~bit) : (row.statistics | bit);
                          view->setRows(std::move(rows));
                          if (AppProject* bound = view->project())
                              bound->setModified();
                      });
    }
    menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}
