#pragma once
// The "Lanes" page of a log view's configuration: the view's lanes with their traces as a tree,
// filled from the view and refreshed when its lanes change.
#include "ulvo_gui_wx_panel.h"

class wxTreeCtrl;

namespace ryn
{

class LogViewImpl;

class LogLaneConfigPanel : public ulvo::gui::wx::Panel
{
public:
    LogLaneConfigPanel(wxWindow* parent, LogViewImpl* view);

    // Re-reads the lanes and their traces.
    void refresh();
    wxTreeCtrl* tree() const { return m_tree; }

private:
    LogViewImpl* m_view;
    wxTreeCtrl* m_tree = nullptr;
};

} // namespace ryn
