#include "config_laneconfigpanel.h"

#include "logview_logviewimpl.h"

#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace ryn
{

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

void LogLaneConfigPanel::refresh()
{
    m_tree->Freeze();
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot(wxString());
    for (std::size_t i = 0; i < m_view->laneCount(); ++i)
    {
        LogLane* lane = m_view->lane(i);
        const wxTreeItemId laneItem =
            m_tree->AppendItem(root, ulvo::String(ulvo::translate(L"Lane %0")).arg(std::to_wstring(i + 1)));
        for (std::size_t t = 0; t < lane->traceCount(); ++t)
            m_tree->AppendItem(laneItem, lane->trace(t)->info().channelName);
        m_tree->Expand(laneItem);
    }
    m_tree->Thaw();
}

} // namespace ryn
