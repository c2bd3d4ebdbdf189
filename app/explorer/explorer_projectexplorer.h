#pragma once
// The dockable view of the project tree: a tool bar over the tree grid of the project's logs and
// laps, with the log commands (open, close, notes, main layer, overlay), the close commands of
// the context menu and a zoom over the selected laps. One per run.
#include "explorer_projecttreegrid.h"

#include "workspace_apppanel.h"
#include "workspace_singleton.h"

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"

#include <vector>

class wxAuiToolBar;

class ProjectExplorer : public AppPanel, public AppPanelSingletonMixin<ProjectExplorer>
{
public:
    explicit ProjectExplorer(wxWindow* parent);
    ~ProjectExplorer() override;

    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void SetFocus() override;

    ProjectTreeGrid* treeGrid() const { return m_treeGrid; }
    wxAuiToolBar* toolBar() const { return m_toolBar; }
    // The item of the first selected row while the focus is in the tree, else none.
    AbstractProjectItem* currentItem() const;

    void closeSelectedLogs();
    void closeOtherLogs();
    void closeAllLogs();
    // Closes the item's log; the context menu names the row it was opened on, as it takes the
    // focus from the tree.
    void closeLogOf(AbstractProjectItem& item);
    // The span of the selected rows' time ranges; empty when none has one.
    ryn::TRange<ryn::TimeValue> selectedRange();
    void zoomToSelectedRange();
    void displayLogNotes();
    void setCurrentAsMainLayer();
    void toggleCurrentLayer();

private:
    // Each log once, watched, in the order first met.
    using LogSet = std::vector<ulvo::GuardedPtr<ryn::LogFile>>;
    LogSet allLogs() const;
    LogSet selectedLogs();
    void closeLogs(const LogSet& logs);
    void notifyModelChanged();
    void defineTools();

    AppProject* m_shownProject = nullptr;
    ulvo::GuardedPtr<ProjectModel> m_model;
    wxAuiToolBar* m_toolBar = nullptr;
    ProjectTreeGrid* m_treeGrid = nullptr;
    ulvo::gui::wx::Action m_openLog;
    ulvo::gui::wx::Action m_closeLogs;
    ulvo::gui::wx::Action m_displayNotes;
    ulvo::gui::wx::Action m_setMainLayer;
    ulvo::gui::wx::Action m_toggleLayer;
};

// "ProjectExplorer" as layouts name it; start-up calls it once.
void registerExplorerWindowTypes();
