#include "config_laneconfigpanel.h"

#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <algorithm>

namespace ryn
{

namespace
{

// Which lane and trace a row shows.
class LaneRowData : public wxTreeItemData
{
public:
    explicit LaneRowData(LogLaneConfigPanel::RowKey key) : key(key) {}
    LogLaneConfigPanel::RowKey key;
};

} // namespace

LogLaneConfigPanel::LogLaneConfigPanel(wxWindow* parent, LogViewImpl* view)
    : Panel(parent, wxString()), m_view(view)
{
    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    refresh();
}

std::vector<LaneConfig> LogLaneConfigPanel::fillLaneConfiguration(const LogViewImpl& view)
{
    std::vector<LaneConfig> configuration;
    configuration.reserve(view.laneCount());
    for (std::size_t i = 0; i < view.laneCount(); ++i)
    {
        LogLane* lane = view.lane(i);
        LaneConfig& entry = configuration.emplace_back();
        lane->getSettings(entry.lane);
        entry.traces.reserve(lane->traceCount());
        for (std::size_t t = 0; t < lane->traceCount(); ++t)
            entry.traces.push_back(lane->trace(t)->info());
        entry.laneObject = lane;
    }
    return configuration;
}

void LogLaneConfigPanel::applyLaneConfiguration()
{
    m_view->applyLaneConfiguration(m_configuration);
    refresh();
}

std::vector<LogLaneConfigPanel::RowKey> LogLaneConfigPanel::selectedRows() const
{
    wxArrayTreeItemIds items;
    m_tree->GetSelections(items);
    std::vector<RowKey> rows;
    rows.reserve(items.size());
    for (const wxTreeItemId& item : items)
    {
        if (const auto* data = static_cast<const LaneRowData*>(m_tree->GetItemData(item)))
            rows.push_back(data->key);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LogLaneConfigPanel::selectRows(const std::vector<RowKey>& rows)
{
    wxTreeItemIdValue laneCookie;
    for (wxTreeItemId lane = m_tree->GetFirstChild(m_tree->GetRootItem(), laneCookie); lane.IsOk();
         lane = m_tree->GetNextChild(m_tree->GetRootItem(), laneCookie))
    {
        const auto select = [&](const wxTreeItemId& item)
        {
            const auto* data = static_cast<const LaneRowData*>(m_tree->GetItemData(item));
            if (data != nullptr && std::binary_search(rows.begin(), rows.end(), data->key))
                m_tree->SelectItem(item, true);
        };
        select(lane);
        wxTreeItemIdValue traceCookie;
        for (wxTreeItemId trace = m_tree->GetFirstChild(lane, traceCookie); trace.IsOk();
             trace = m_tree->GetNextChild(lane, traceCookie))
            select(trace);
    }
}

void LogLaneConfigPanel::refresh()
{
    std::vector<RowKey> selected = selectedRows();
    m_configuration = fillLaneConfiguration(*m_view);
    m_tree->Freeze();
    rebuildTree();
    selectRows(selected);
    m_tree->Thaw();
}

void LogLaneConfigPanel::rebuildTree()
{
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot(wxString());
    for (std::size_t i = 0; i < m_configuration.size(); ++i)
    {
        const int lane = static_cast<int>(i);
        const wxTreeItemId laneItem =
            m_tree->AppendItem(root, ulvo::String(ulvo::translate(L"Lane %0")).arg(std::to_wstring(i + 1)),
                               -1, -1, new LaneRowData({lane, -1}));
        const std::vector<LogTraceInfo>& traces = m_configuration[i].traces;
        for (std::size_t t = 0; t < traces.size(); ++t)
            m_tree->AppendItem(laneItem, traces[t].channelName, -1, -1,
                               new LaneRowData({lane, static_cast<int>(t)}));
        m_tree->Expand(laneItem);
    }
}

} // namespace ryn
