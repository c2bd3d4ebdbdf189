#pragma once
// The "Lanes" page of a log view's configuration: the view's lanes with their traces as a tree,
// filled from the view and refreshed when its lanes change; the configuration it holds is
// applied back to the view in one pass.
#include "logview_logviewimpl.h"

#include "ulvo_gui_wx_panel.h"

#include <utility>
#include <vector>

class wxTreeCtrl;

namespace ryn
{

class LogLaneConfigPanel : public ulvo::gui::wx::Panel
{
public:
    // A lane row has trace -1.
    using RowKey = std::pair<int, int>;

    LogLaneConfigPanel(wxWindow* parent, LogViewImpl* view);

    // Re-reads the lanes and their traces; the selected rows stay selected while they exist.
    void refresh();
    // The view's lanes as configuration records.
    static std::vector<LaneConfig> fillLaneConfiguration(const LogViewImpl& view);
    // Puts the page's records back into the view.
    void applyLaneConfiguration();
    std::vector<LaneConfig>& configuration() { return m_configuration; }

    std::vector<RowKey> selectedRows() const;
    void selectRows(const std::vector<RowKey>& rows);
    wxTreeCtrl* tree() const { return m_tree; }

private:
    void rebuildTree();

    LogViewImpl* m_view;
    wxTreeCtrl* m_tree = nullptr;
    std::vector<LaneConfig> m_configuration;
};

} // namespace ryn
